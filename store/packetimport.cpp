/*
 * Imports a read report packet into the work database in one transaction. place() finds the
 * organisation by INN and KPP and its year. import() locks or creates them, fills the year's empty
 * requisites from the packet, and swaps the year's annual rows for the packet's facts. New
 * organisations, years and rows get keys drawn from database generators before their inserts, so
 * no key has to be read back. Existing rows are replaced only when the caller allows it.
 */
#include "store/packetimport.h"

#include "store/database.h"
#include "store/ownerlock.h"
#include "store/orgrepository.h"

#include <QSqlRecord>

namespace norva {

namespace {

// A missing value becomes a null QVariant that keeps its type (double, int or QString), so the
// parameter binds as SQL NULL of a known type.
QVariant optionalNumber(const std::optional<double> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<double>());
}

QVariant optionalInt(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}

QVariant optionalText(const std::optional<QString> &v)
{
    return v ? textParam(*v) : QVariant(QMetaType::fromType<QString>());
}

// Amount columns in graph order: writeFacts binds graph g to entry g - 1, so graph 1 fills
// GARBAGEONSTARTPERIOD and graph 15 fills GARBAGEONENDPERIOD. Reordering the list moves amounts
// into other columns.
const char *const kAmountColumns[kGraphCount] = {
    "GARBAGEONSTARTPERIOD",        "GARBAGEFORPERIOD",           "GARBAGEFROMOTHERORGTOTAL",
    "GARBAGEFROMOTHERORGIMPORT",   "GARBAGEUSING",               "GARBAGEINACTIVE",
    "GARBAGETOOTHERORGTOTAL",      "GARBAGETOOTHERORGTOUSING",   "GARBAGETOOTHERORGTOINACTIVE",
    "GARBAGETOOTHERORGTOSTORAGE",  "GARBAGETOOTHERORGTOBURIAL",  "GARBAGEONOWNOBJECTSTOTAL",
    "GARBAGEONOWNOBJECTSTOSTORAGE", "GARBAGEONOWNOBJECTSTOBURIAL", "GARBAGEONENDPERIOD",
};

} // namespace

PacketPlace PacketImportRepository::place(const QString &inn, const QString &kpp, int year)
{
    PacketPlace p;
    // min() picks the earliest of several matches and gives NULL when none match. coalesce lets an
    // empty INN or KPP match a NULL column.
    const QVariant org = m_db.scalar(
        QStringLiteral("select min(\"_ID_ORG\") from Organizations where coalesce(INN, '') = ? and coalesce(KPP, '') = ?"),
        {textParam(inn), textParam(kpp)});
    if (org.isNull() || !org.isValid())
        return p;
    p.orgId = org.toInt();
    const QVariant y = m_db.scalar(QStringLiteral("select \"_ID_YEAR\" from Years where ID_ORG = ? and \"YEAR\" = ?"),
                                   {*p.orgId, year});
    // With no year yet, the place keeps the organisation and reports zero rows, so import()
    // creates the year and replaces nothing.
    if (!y.isValid() || y.isNull())
        return p;
    p.yearId = y.toInt();
    p.annualRows = m_db.scalar(QStringLiteral("select count(*) from \"2TP\" where ID_YEAR = ?"), {*p.yearId}).toInt();
    return p;
}

PacketImportResult PacketImportRepository::import(const ReadPacket &packet, const QString &officeShortName,
                                                  bool replace)
{
    Transaction tx(m_db);
    PacketImportResult r;
    const PacketPlace found = place(packet.org.inn, packet.org.kpp, packet.yearNumber());
    // place() only reads, so this refusal comes before any write. The exception carries the row
    // count for the caller.
    if (found.annualRows > 0 && !replace)
        throw AnnualTableNotEmpty(found.annualRows);
    // An organisation or year found here stays until the import ends: a
    // deletion on another workstation meets the lock instead of leaving the
    // packet's rows without their owner.
    if (found.orgId)
        lockOrganisation(m_db, *found.orgId);
    if (found.yearId)
        lockYear(m_db, *found.yearId);
    r.orgCreated = !found.orgId;
    r.orgId = found.orgId ? *found.orgId : createOrganisation(packet);
    r.yearCreated = !found.yearId;
    r.yearId = found.yearId ? *found.yearId : createYear(r.orgId, packet.yearNumber());
    // Runs for found and new years alike. A year created just above has every requisite empty, so
    // it takes all the packet's non-empty values.
    fillEmptyYearRequisites(r.yearId, packet, officeShortName);
    r.replacedRows = found.annualRows;
    // The old rows are deleted before writeFacts inserts, so the year ends with exactly the
    // packet's rows.
    if (found.annualRows > 0)
        m_db.exec(QStringLiteral("delete from \"2TP\" where ID_YEAR = ?"), {r.yearId});
    writeFacts(r.orgId, r.yearId, packet.facts);
    r.rows = int(packet.facts.size());
    tx.commit();
    return r;
}

int PacketImportRepository::createOrganisation(const ReadPacket &packet)
{
    const ReportOrganisation &o = packet.org;
    const ReportYear &y = packet.year;
    // GEN_ID with step 1 advances the generator and returns its new value, which becomes the row's
    // key and the return value.
    const int id = m_db.scalar(QStringLiteral("select GEN_ID(GEN_ID_ORG, 1) from RDB$DATABASE")).toInt();
    // Phone, director, OKPO and OKVED come from the packet's year part, the rest from its
    // organisation part. The two flags are stored as 1 or 0.
    m_db.exec(QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME, SNAME, INN, KPP, OKATO, ADDJ_INDEX, "
                             "ADDRESS, ADDJ_STREET, REG_DATE, FINDIVID, SEP_DIV, ORG_SCALE, PHONENUMBER, DIRECTOR, "
                             "OKPO, OKVED) values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
              {id, textParam(o.name), textParam(o.sname), textParam(o.inn), textParam(o.kpp), textParam(o.okato),
               indexParam(o.index), textParam(o.address), textParam(o.street), dateParam(o.regDate),
               o.individ ? 1 : 0, o.sepDiv ? 1 : 0, o.scale, textParam(y.phone), textParam(y.director),
               textParam(y.okpo), textParam(y.okved)});
    return id;
}

int PacketImportRepository::createYear(int orgId, int year)
{
    const int id = m_db.scalar(QStringLiteral("select GEN_ID(GEN_ID_YEAR, 1) from RDB$DATABASE")).toInt();
    m_db.exec(QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (?, ?, ?)"), {id, orgId, year});
    return id;
}

void PacketImportRepository::fillEmptyYearRequisites(int yearId, const ReadPacket &packet,
                                                     const QString &officeShortName)
{
    const ReportYear &y = packet.year;
    // Each column takes the packet's value only where it holds nothing yet.
    const std::pair<const char *, QVariant> texts[] = {
        {"OKATO", textParam(y.okato)},
        {"OKPO", textParam(y.okpo)},
        {"OKVED", textParam(y.okved)},
        {"ADDRESS", textParam(y.address)},
        {"ADDJ_STREET", textParam(y.street)},
        {"PHONENUMBER", textParam(y.phone)},
        {"DIRECTOR", textParam(y.director)},
        {"COMPILEDFORMPOST", textParam(y.compilerPost)},
        {"COMPILEDFORMNAME", textParam(y.compilerName)},
        {"COMPILERPHONE", textParam(y.compilerPhone)},
        {"ROSPRIR", textParam(officeShortName)},
    };
    QStringList sets;
    QVariantList params;
    // An empty text adds no assignment. Otherwise the column is overwritten only when it is NULL
    // or blank after trim: a stored DIRECTOR of two spaces takes the packet's name, while a
    // non-blank one stays.
    for (const auto &[column, value] : texts) {
        if (value.toString().isEmpty())
            continue;
        sets << QStringLiteral("%1 = case when coalesce(trim(%1), '') = '' then ? else %1 end").arg(QLatin1String(column));
        params << value;
    }
    const std::pair<const char *, QVariant> values[] = {
        {"ADDJ_INDEX", indexParam(y.index)},
        {"DOCUMENTDATE", dateParam(y.documentDate)},
        {"NUMBEROFBURIALOBJECTS", optionalNumber(packet.burial.number)},
        {"NUMBEROFBURIALOBJECTSNOTSTD", optionalNumber(packet.burial.numberNotStd)},
        {"AREAOFBURIALOBJETS", optionalNumber(packet.burial.area)},
    };
    // Null values are skipped. coalesce replaces only NULL, so a stored zero or empty value stays.
    for (const auto &[column, value] : values) {
        if (value.isNull())
            continue;
        sets << QStringLiteral("%1 = coalesce(%1, ?)").arg(QLatin1String(column));
        params << value;
    }
    if (sets.isEmpty())
        return;
    // The year key goes last because the where placeholder follows every placeholder of the set
    // list.
    params << yearId;
    m_db.exec(QStringLiteral("update Years set %1 where \"_ID_YEAR\" = ?").arg(sets.join(QStringLiteral(", "))), params);
}

void PacketImportRepository::writeFacts(int orgId, int yearId, const std::vector<WasteRow> &facts)
{
    if (facts.empty())
        return;
    // One draw of the generator reserves the identifiers of every row.
    const int count = int(facts.size());
    // A step of count advances the generator by the number of rows and returns the highest value
    // reserved. The cast gives the engine a type for the step parameter.
    const int last = m_db.scalar(QStringLiteral("select GEN_ID(GEN_ID_2TP, cast(? as integer)) from RDB$DATABASE"), {count}).toInt();
    QStringList columns{QStringLiteral("\"_ID_2TP\""), QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR"),
                        QStringLiteral("NAME"), QStringLiteral("FKKO"), QStringLiteral("DANGERCLASS")};
    for (const char *c : kAmountColumns)
        columns << QLatin1String(c);
    const QString marks = QStringList(QList<QString>(columns.size(), QStringLiteral("?"))).join(QLatin1Char(','));
    Statement insert(m_db, QStringLiteral("insert into \"2TP\" (%1) values (%2)").arg(columns.join(QLatin1Char(',')), marks));
    // With the generator at 100 and 3 facts, last is 103 and the rows get 101, 102 and 103 in the
    // order of facts.
    int id = last - count + 1;
    for (const WasteRow &row : facts) {
        QVariantList p{id++, orgId, yearId, optionalText(row.name), optionalText(row.fkko), optionalInt(row.dangerClass)};
        for (int g = 1; g <= kGraphCount; ++g)
            p << optionalNumber(row.graph(g));
        insert.run(p);
    }
}

} // namespace norva
