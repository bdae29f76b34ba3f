/*
 * Reads, adds, changes and deletes ORGANIZATIONS rows and the rows kept under them through the
 * Database wrapper. requisiteValues and orgRequisitesFromRecord are the writing and reading sides
 * of one field list. updateRequisites binds requisiteValues in kUpdateRequisites' order. Given the
 * requisites as read, it first re-reads the row under a lock and compares the two through
 * requisiteValues.
 */
#include "store/orgrepository.h"

#include "store/database.h"

#include <QSqlRecord>

namespace norva {

QVariant OrgRepository::add(const QString &name)
{
    // The identifier is drawn first (as the insert trigger would), so the new
    // row is known exactly even when other organisations share its name.
    const QVariant id = m_db.scalar(QStringLiteral("select GEN_ID(GEN_ID_ORG, 1) from RDB$DATABASE")).toInt();
    m_db.exec(QStringLiteral("INSERT INTO Organizations(\"_ID_ORG\", Name) values(?, ?)"), {id, name});
    return id;
}

std::optional<OrgRequisites> OrgRepository::requisites(int orgId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("select * from Organizations where \"_ID_ORG\" = ?"), {orgId});
    if (!q.next())
        return std::nullopt;
    return orgRequisitesFromRecord(q.record());
}

namespace {

// Twenty placeholders take the requisites in the order requisiteValues returns them, then the id
// as the twenty-first; a column added here needs its value added there at the same position.
const QString kUpdateRequisites = QStringLiteral("update \"ORGANIZATIONS\" set \n"
                                                 "  name = ?\n"
                                                 ", sname = ?\n"
                                                 ", inn = ?\n"
                                                 ", kpp = ?\n"
                                                 ", addj_index = ?\n"
                                                 ", address = ?\n"
                                                 ", addj_street = ?\n"
                                                 ", director = ?\n"
                                                 ", phonenumber = ?\n"
                                                 ", org_scale = ?\n"
                                                 ", reg_date = ?\n"
                                                 ", findivid = ?\n"
                                                 ", sep_div = ?\n"
                                                 ", okpo = ?\n"
                                                 ", okved = ?\n"
                                                 ", okonh = ?\n"
                                                 ", okato = ?\n"
                                                 ", okogu = ?\n"
                                                 ", okopf = ?\n"
                                                 ", okfs = ?\n"
                                                 "where \"_ID_ORG\" = ?");

// The requisites as the update binds them, in its order.
QVariantList requisiteValues(const OrgRequisites &r)
{
    // Flags go out as 1 or 0. The same list serves the comparison in updateRequisites, so a stored
    // row and the requisites shown for editing count as equal exactly when they bind the same
    // values.
    return {textParam(r.name),    textParam(r.sname), textParam(r.inn),      textParam(r.kpp),
            indexParam(r.index),  textParam(r.address), textParam(r.street), textParam(r.director),
            textParam(r.phone),   r.scale,            dateParam(r.regDate),  r.individ ? 1 : 0,
            r.sepDiv ? 1 : 0,     textParam(r.okpo),  textParam(r.okved),    textParam(r.okonh),
            textParam(r.okato),   textParam(r.okogu), textParam(r.okopf),    textParam(r.okfs)};
}

} // namespace

void OrgRepository::updateRequisites(int orgId, const OrgRequisites &r, const std::optional<OrgRequisites> &asRead)
{
    // The transaction spans the locking read, the check and the update; any throw before the
    // commit leaves it uncommitted.
    Transaction tx(m_db);
    if (asRead) {
        // Locked until the commit, so nobody changes the row between the look and the write.
        QSqlQuery q = m_db.exec(QStringLiteral("select * from Organizations where \"_ID_ORG\" = ? with lock"), {orgId});
        // A deleted row (no next()) and any differing bound value, say an INN changed elsewhere
        // after the form was filled, both end as rowChangedError.
        if (!q.next() || requisiteValues(orgRequisitesFromRecord(q.record())) != requisiteValues(*asRead))
            throw rowChangedError();
    }
    QVariantList p = requisiteValues(r);
    p << orgId;
    // Without asRead this is the only sign that the row was deleted meanwhile: the update touches
    // zero rows.
    if (m_db.exec(kUpdateRequisites, p).numRowsAffected() == 0)
        throw rowChangedError();
    tx.commit();
}

void OrgRepository::remove(const QVariant &orgId)
{
    Transaction tx(m_db);
    // Year ids are gathered before anything is deleted, because ObjectsNV rows are found by year
    // and the Years rows go later.
    QVariantList years;
    {
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT \"_ID_YEAR\" FROM Years WHERE ID_Org=?"), {orgId});
        while (q.next())
            years << q.value(0);
    }
    // Rows keyed by the organisation or its years go first, the Years rows next and the
    // organisation last.
    m_db.exec(QStringLiteral("DELETE FROM \"2TP\" WHERE ID_Org=?"), {orgId});
    m_db.exec(QStringLiteral("DELETE FROM \"2TP_QUARTERS\" WHERE ID_Org=?"), {orgId});
    for (const QVariant &y : years)
        m_db.exec(QStringLiteral("DELETE FROM ObjectsNV WHERE ID_Year=?"), {y});
    m_db.exec(QStringLiteral("DELETE FROM Years WHERE ID_Org=?"), {orgId});
    m_db.exec(QStringLiteral("DELETE FROM Organizations WHERE \"_ID_ORG\"=?"), {orgId});
    tx.commit();
}

OrgRequisites orgRequisitesFromRecord(const QSqlRecord &rec)
{
    auto text = [&rec](const char *field) { return textOf(rec.value(QLatin1String(field))); };
    OrgRequisites r;
    r.name = text("NAME");
    r.sname = text("SNAME");
    r.inn = text("INN");
    r.kpp = text("KPP");
    r.index = text("ADDJ_INDEX");
    r.address = text("ADDRESS");
    r.street = text("ADDJ_STREET");
    r.director = text("DIRECTOR");
    r.phone = text("PHONENUMBER");
    r.scale = rec.value(QStringLiteral("ORG_SCALE")).toInt(); // NULL reads as 0
    r.regDate = rec.value(QStringLiteral("REG_DATE")).toDate();
    // Any non-zero value reads as true, so a stored 2 becomes true and is written back as 1.
    r.individ = rec.value(QStringLiteral("FINDIVID")).toInt() != 0;
    r.sepDiv = rec.value(QStringLiteral("SEP_DIV")).toInt() != 0;
    r.okpo = text("OKPO");
    r.okved = text("OKVED");
    r.okonh = text("OKONH");
    r.okato = text("OKATO");
    r.okogu = text("OKOGU");
    r.okopf = text("OKOPF");
    r.okfs = text("OKFS");
    return r;
}

QVariant indexParam(const QString &text)
{
    // Blank input becomes a NULL typed as LongLong; " 123 " gives 123, while "12a" fails to
    // convert and is stored as 0.
    const QString t = text.trimmed();
    if (t.isEmpty())
        return QVariant(QMetaType(QMetaType::LongLong));
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    return ok ? v : qlonglong(0);
}

} // namespace norva
