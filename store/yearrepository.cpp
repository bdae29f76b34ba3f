/*
 * Reads and writes YEARS rows through a Database, running each multi-statement change inside one
 * Transaction. add() locks the organisation, inserts the year, can copy the organisation's
 * requisites into it, and reads back the new key; remove() deletes the year's dependent rows
 * before the year itself. updateRequisites() binds values through requisiteValues(), which also
 * gives the form used to compare against an asRead copy under a row lock. The free functions turn
 * a YEARS record into YearRequisites and BurialObjects.
 */
#include "store/yearrepository.h"

#include "store/database.h"
#include "store/ownerlock.h"
#include "store/keyedlist.h"
#include "store/orgrepository.h"

#include <QSqlRecord>

namespace norva {

namespace {

// NULL becomes none, so an unset number stays distinct from 0.
std::optional<double> numberOf(const QVariant &v)
{
    return v.isNull() ? std::nullopt : std::optional<double>(v.toDouble());
}

QVariant numberParam(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

} // namespace

void YearRepository::openList(KeyedListModel &years, int orgId)
{
    years.open(QStringLiteral("SELECT * FROM Years WHERE ID_Org=? ORDER BY \"YEAR\" ASC"), {orgId});
}

bool YearRepository::exists(int orgId, int year)
{
    // COUNT always returns one row, so the result is 0 when the year is absent.
    return m_db.scalar(QStringLiteral("SELECT COUNT(\"YEAR\") AS ExistOrgYear FROM Years WHERE ID_Org=? AND \"YEAR\"=?"),
                       {orgId, year})
               .toInt()
        != 0;
}

QVariant YearRepository::add(int orgId, int year, bool copyRequisites)
{
    Transaction tx(m_db);
    // The organisation is locked inside the transaction before the year is inserted.
    lockOrganisation(m_db, orgId);
    m_db.exec(QStringLiteral("insert into Years (\"ID_ORG\", \"YEAR\") values(?, ?)"), {orgId, year});
    if (copyRequisites) {
        QSqlRecord org;
        {
            QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM Organizations WHERE \"_ID_ORG\"=?"), {orgId});
            if (q.next())
                org = q.record();
        }
        // A missing organisation leaves the new year without requisites instead of failing.
        if (!org.isEmpty()) {
            // NULL and empty organisation texts both arrive as empty texts.
            auto text = [&org](const char *column) { return textParam(textOf(org.value(QLatin1String(column)))); };
            // The row is found by organisation and year because its key has not been read yet at
            // this point.
            m_db.exec(QStringLiteral("UPDATE Years set OKPO=:Prm1, OKVED=:Prm2, OKONH=:Prm3, "
                                     "OKATO=:Prm4, OKOGU=:Prm5, OKOPF=:Prm6, OKFS=:Prm7, "
                                     "Director=:Prm8, Address=:Prm9, PhoneNumber=:Prm10 "
                                     ", ADDJ_INDEX=:Prm11, ADDJ_STREET=:Prm12 "
                                     "WHERE \"ID_ORG\"=:Org AND \"YEAR\"=:Year"),
                      QVariantMap{{QStringLiteral("Prm1"), text("OKPO")},
                                  {QStringLiteral("Prm2"), text("OKVED")},
                                  {QStringLiteral("Prm3"), text("OKONH")},
                                  {QStringLiteral("Prm4"), text("OKATO")},
                                  {QStringLiteral("Prm5"), text("OKOGU")},
                                  {QStringLiteral("Prm6"), text("OKOPF")},
                                  {QStringLiteral("Prm7"), text("OKFS")},
                                  {QStringLiteral("Prm8"), text("DIRECTOR")},
                                  {QStringLiteral("Prm9"), text("ADDRESS")},
                                  {QStringLiteral("Prm10"), text("PHONENUMBER")},
                                  {QStringLiteral("Prm11"), org.value(QStringLiteral("ADDJ_INDEX"))},
                                  {QStringLiteral("Prm12"), text("ADDJ_STREET")},
                                  {QStringLiteral("Org"), orgId},
                                  {QStringLiteral("Year"), year}});
        }
    }
    // The key is read back by organisation and year inside the same transaction, so it belongs to
    // the row just inserted.
    const QVariant id = m_db.scalar(QStringLiteral("select \"_ID_YEAR\" from Years where \"ID_ORG\"= ? and \"YEAR\"=?"),
                                    {orgId, year});
    tx.commit();
    return id;
}

void YearRepository::remove(const QVariant &yearId)
{
    Transaction tx(m_db);
    // The year's annual, quarterly and disposal-object rows are deleted first and the Years row
    // last, all committed together.
    m_db.exec(QStringLiteral("Delete from \"2TP\" Where ID_Year=?"), {yearId});
    m_db.exec(QStringLiteral("Delete from \"2TP_QUARTERS\" Where ID_Year=?"), {yearId});
    m_db.exec(QStringLiteral("Delete from \"OBJECTSNV\" Where ID_Year=?"), {yearId});
    m_db.exec(QStringLiteral("delete from Years where \"_ID_YEAR\" = ?"), {yearId});
    tx.commit();
}

std::optional<YearRequisites> YearRepository::requisites(int yearId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM Years WHERE \"_ID_YEAR\"=?"), {yearId});
    if (!q.next())
        return std::nullopt;
    return yearRequisitesFromRecord(q.record());
}

namespace {

// Eighteen set placeholders plus the key. requisiteValues() supplies the eighteen values in this
// order, and updateRequisites() appends the key.
const QString kUpdateRequisites = QStringLiteral(
    "UPDATE Years set  address = ?, addj_index = ?, addj_street = ?, phonenumber = ?, director = ?"
    ", edoc_id = ?, rosprir = ?, okpo = ?, okved = ?, okonh = ?, okato = ?, okogu = ?, okopf = ?, okfs = ?"
    ", CompiledFormPost = ?, CompiledFormName = ?, CompilerPhone = ?, DocumentDate = ?"
    " where \"_ID_YEAR\" = ?");

// The requisites as the update binds them, in its order.
QVariantList requisiteValues(const YearRequisites &r)
{
    return {textParam(r.address),      indexParam(r.index),         textParam(r.street),       textParam(r.phone),
            textParam(r.director),     textParam(r.edocId),         textParam(r.office),       textParam(r.okpo),
            textParam(r.okved),        textParam(r.okonh),          textParam(r.okato),        textParam(r.okogu),
            textParam(r.okopf),        textParam(r.okfs),           textParam(r.compilerPost), textParam(r.compilerName),
            textParam(r.compilerPhone), dateParam(r.documentDate)};
}

} // namespace

void YearRepository::updateRequisites(int yearId, const YearRequisites &r, const std::optional<YearRequisites> &asRead)
{
    Transaction tx(m_db);
    if (asRead) {
        // Locked until the commit, so nobody changes the row between the look and the write.
        QSqlQuery q = m_db.exec(QStringLiteral("SELECT * FROM Years WHERE \"_ID_YEAR\"=? with lock"), {yearId});
        // Both sides go through requisiteValues(), so they are compared in the form they would be
        // bound. A row that has vanished also counts as changed.
        if (!q.next() || requisiteValues(yearRequisitesFromRecord(q.record())) != requisiteValues(*asRead))
            throw rowChangedError();
    }
    QVariantList params = requisiteValues(r);
    params << yearId;
    // Without asRead this is the only check: zero rows means the year was deleted.
    if (m_db.exec(kUpdateRequisites, params).numRowsAffected() == 0)
        throw rowChangedError();
    tx.commit();
}

// Runs without a transaction of its own; absent numbers are bound as typed NULLs.
void YearRepository::updateBurialObjects(const QVariant &yearId, const BurialObjects &b)
{
    m_db.exec(QStringLiteral("UPDATE Years set NumberOfBurialObjects=?, NumberOfBurialObjectsNotStd=?, "
                             "AreaOfBurialObjets=? where \"_ID_YEAR\"=?"),
              {numberParam(b.number), numberParam(b.numberNotStandard), numberParam(b.area), yearId});
}

YearRequisites yearRequisitesFromRecord(const QSqlRecord &rec)
{
    // Every text column goes through textOf(), so a NULL reads as empty text.
    auto text = [&rec](const char *column) { return textOf(rec.value(QLatin1String(column))); };
    YearRequisites r;
    r.index = text("ADDJ_INDEX");
    r.address = text("ADDRESS");
    r.street = text("ADDJ_STREET");
    r.phone = text("PHONENUMBER");
    r.director = text("DIRECTOR");
    r.edocId = text("EDOC_ID");
    r.office = text("ROSPRIR");
    r.okpo = text("OKPO");
    r.okved = text("OKVED");
    r.okonh = text("OKONH");
    r.okato = text("OKATO");
    r.okogu = text("OKOGU");
    r.okopf = text("OKOPF");
    r.okfs = text("OKFS");
    r.compilerPost = text("COMPILEDFORMPOST");
    r.compilerName = text("COMPILEDFORMNAME");
    r.compilerPhone = text("COMPILERPHONE");
    // A NULL date gives an invalid QDate.
    r.documentDate = rec.value(QStringLiteral("DOCUMENTDATE")).toDate();
    return r;
}

// Each NULL value in the record stays none, through numberOf().
BurialObjects burialObjectsFromRecord(const QSqlRecord &rec)
{
    return {numberOf(rec.value(QStringLiteral("NUMBEROFBURIALOBJECTS"))),
            numberOf(rec.value(QStringLiteral("NUMBEROFBURIALOBJECTSNOTSTD"))),
            numberOf(rec.value(QStringLiteral("AREAOFBURIALOBJETS")))};
}

} // namespace norva
