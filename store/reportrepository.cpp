/*
 * Reads what reports need from the work database: an organisation's and a year's requisites,
 * burial figures and annual rows. The per-report reads go through query(), which prepares each of
 * six fixed statements on first use and reuses it afterwards. organisations() and years() run
 * one-off statements instead. checkFacts() reads the rows together with two flags the engine
 * computes per row, then fetches the requisites.
 */
#include "store/reportrepository.h"

#include "store/database.h"
#include "store/wasterowrecord.h"

#include <QSqlRecord>

namespace norva {

namespace {

std::optional<double> optionalDouble(const QVariant &v)
{
    if (v.isNull())
        return std::nullopt;
    return v.toDouble();
}

// Indexed by Query, so the order must match the enum. The static_assert in query() checks only the
// count.
const QString kQueries[] = {
    QStringLiteral("select * from Organizations where \"_ID_ORG\"=?"),
    QStringLiteral("select * from Years where \"_ID_YEAR\"=?"),
    QStringLiteral("select NumberOfBurialObjects, NumberOfBurialObjectsNotStd, AreaOfBurialObjets from Years\n"
                   "where \"_ID_YEAR\"=?"),
    QStringLiteral("select * from \"2TP\" where ID_Year=?"),
    QStringLiteral("select count(*) from \"2TP\" where ID_Year=?"),
    // The rows with both questions asked of each in the same pass; a NULL
    // amount or class answers no.
    QStringLiteral("select t.*, case when DangerClass = 0 then 1 else 0 end, "
                   "case when round(GARBAGEFROMOTHERORGTOTAL,3) < round(GARBAGEFROMOTHERORGIMPORT,3) "
                   "OR round(GARBAGEONENDPERIOD,3) < 0 then 1 else 0 end from \"2TP\" t where ID_Year=?"),
};

} // namespace

ReportRepository::ReportRepository(Database &work) : m_db(work) {}

ReportRepository::~ReportRepository() = default;

QSqlQuery &ReportRepository::query(Query which, const QVariantList &params)
{
    static_assert(std::size(kQueries) == QueryCount);
    // The slot for which is filled once. Later calls run the same Statement again, replacing its
    // earlier result.
    std::unique_ptr<Statement> &statement = m_statements[which];
    if (!statement)
        statement = std::make_unique<Statement>(m_db, kQueries[which]);
    return statement->select(params);
}

ReportOrganisation ReportRepository::organisation(int orgId)
{
    QSqlQuery &q = query(Organisation, {orgId});
    // With no row the record is empty, so every field reads an invalid value: the date is invalid,
    // both flags are false and the scale is 0.
    const QSqlRecord rec = q.next() ? q.record() : QSqlRecord();
    auto text = [&rec](const char *field) { return textOf(rec.value(QLatin1String(field))); };
    ReportOrganisation o;
    o.name = text("NAME");
    o.sname = text("SNAME");
    o.inn = text("INN");
    o.kpp = text("KPP");
    o.okato = text("OKATO");
    o.index = text("ADDJ_INDEX");
    o.address = text("ADDRESS");
    o.street = text("ADDJ_STREET");
    o.regDate = rec.value(QStringLiteral("REG_DATE")).toDate();
    o.individ = rec.value(QStringLiteral("FINDIVID")).toInt() != 0;
    o.sepDiv = rec.value(QStringLiteral("SEP_DIV")).toInt() != 0;
    o.scale = rec.value(QStringLiteral("ORG_SCALE")).toInt();
    return o;
}

ReportYear ReportRepository::year(int yearId)
{
    QSqlQuery &q = query(Year, {yearId});
    const QSqlRecord rec = q.next() ? q.record() : QSqlRecord();
    auto text = [&rec](const char *field) { return textOf(rec.value(QLatin1String(field))); };
    ReportYear y;
    y.year = text("YEAR");
    y.okato = text("OKATO");
    y.okpo = text("OKPO");
    y.okved = text("OKVED");
    y.index = text("ADDJ_INDEX");
    y.address = text("ADDRESS");
    y.street = text("ADDJ_STREET");
    y.phone = text("PHONENUMBER");
    y.director = text("DIRECTOR");
    y.compilerPost = text("COMPILEDFORMPOST");
    y.compilerName = text("COMPILEDFORMNAME");
    y.compilerPhone = text("COMPILERPHONE");
    y.office = text("ROSPRIR");
    y.documentDate = rec.value(QStringLiteral("DOCUMENTDATE")).toDate();
    return y;
}

BurialFigures ReportRepository::burialFigures(int yearId)
{
    BurialFigures figures;
    QSqlQuery &q = query(Burial, {yearId});
    if (q.next()) {
        figures.number = optionalDouble(q.value(0));
        figures.numberNotStd = optionalDouble(q.value(1));
        figures.area = optionalDouble(q.value(2));
    }
    return figures;
}

std::vector<WasteRow> ReportRepository::annualRows(int yearId)
{
    std::vector<WasteRow> rows;
    // Collects through forEachAnnualRow, so both give the same rows in the same order.
    forEachAnnualRow(yearId, [&rows](const WasteRow &row) { rows.push_back(row); });
    return rows;
}

void ReportRepository::forEachAnnualRow(int yearId, const std::function<void(const WasteRow &)> &visit)
{
    QSqlQuery &q = query(Rows, {yearId});
    const WasteRowReader reader(q);
    while (q.next())
        visit(reader.read(q));
}

int ReportRepository::annualRowCount(int yearId)
{
    QSqlQuery &q = query(RowCount, {yearId});
    return q.next() ? q.value(0).toInt() : 0;
}

ReportCheckFacts ReportRepository::checkFacts(int orgId, int yearId)
{
    ReportCheckFacts f;
    QSqlQuery &q = query(CheckedRows, {yearId});
    const WasteRowReader reader(q);
    // The two flag columns follow t.*, so they are the last two of the record layout, which is
    // read before the first row. With 20 table columns the record has 22 and the flags sit at 20
    // and 21.
    const int questions = q.record().count() - 2;
    while (q.next()) {
        f.rows.push_back(reader.read(q));
        // Each flag is ORed over the rows, so one offending row is enough to set it.
        f.undefinedDangerClass = f.undefinedDangerClass || q.value(questions).toInt() != 0;
        f.impossibleAmounts = f.impossibleAmounts || q.value(questions + 1).toInt() != 0;
    }
    f.org = organisation(orgId);
    f.year = year(yearId);
    return f;
}

std::vector<ReportOrgKey> ReportRepository::organisations()
{
    std::vector<ReportOrgKey> orgs;
    // Runs a fresh statement on each call instead of a kept one, ordered by key.
    QSqlQuery q = m_db.exec(QStringLiteral("select \"_ID_ORG\", INN, KPP from Organizations order by \"_ID_ORG\""));
    while (q.next())
        orgs.push_back({q.value(0).toInt(), textOf(q.value(1)), textOf(q.value(2))});
    return orgs;
}

std::vector<std::pair<int, int>> ReportRepository::years(int orgId)
{
    std::vector<std::pair<int, int>> list;
    // Several records of the same year come in key order.
    QSqlQuery q = m_db.exec(QStringLiteral("select \"_ID_YEAR\", \"YEAR\" from Years where ID_ORG = ? "
                                           "order by \"YEAR\", \"_ID_YEAR\""),
                            {orgId});
    while (q.next())
        list.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    return list;
}

} // namespace norva
