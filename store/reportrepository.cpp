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

} // namespace

ReportOrganisation ReportRepository::organisation(int orgId)
{
    QSqlQuery q = m_db.exec(QStringLiteral("select * from Organizations where \"_ID_ORG\"=?"), {orgId});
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
    QSqlQuery q = m_db.exec(QStringLiteral("select * from Years where \"_ID_YEAR\"=?"), {yearId});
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
    QSqlQuery q = m_db.exec(QStringLiteral("select NumberOfBurialObjects, NumberOfBurialObjectsNotStd, "
                                           "AreaOfBurialObjets from Years\nwhere \"_ID_YEAR\"=?"),
                            {yearId});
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
    forEachAnnualRow(yearId, [&rows](const WasteRow &row) { rows.push_back(row); });
    return rows;
}

void ReportRepository::forEachAnnualRow(int yearId, const std::function<void(const WasteRow &)> &visit)
{
    QSqlQuery q = m_db.exec(QStringLiteral("select * from \"2TP\" where ID_Year=?"), {yearId});
    const WasteRowReader reader(q);
    while (q.next())
        visit(reader.read(q));
}

int ReportRepository::annualRowCount(int yearId)
{
    return m_db.scalar(QStringLiteral("select count(*) from \"2TP\" where ID_Year=?"), {yearId}).toInt();
}

ReportCheckFacts ReportRepository::checkFacts(int orgId, int yearId)
{
    ReportCheckFacts f;
    // Both questions in one pass over the year's rows; a NULL amount or class makes no row count.
    QSqlQuery q = m_db.exec(QStringLiteral(
        "select count(case when DangerClass = 0 then 1 end), "
        "count(case when round(GARBAGEFROMOTHERORGTOTAL,3) < round(GARBAGEFROMOTHERORGIMPORT,3) "
        "OR round(GARBAGEONENDPERIOD,3) < 0 then 1 end) from \"2TP\" where ID_Year=?"),
        {yearId});
    if (q.next()) {
        f.undefinedDangerClass = q.value(0).toInt() > 0;
        f.impossibleAmounts = q.value(1).toInt() > 0;
    }
    f.org = organisation(orgId);
    f.year = year(yearId);
    f.rows = annualRows(yearId);
    return f;
}

std::vector<ReportOrgKey> ReportRepository::organisations()
{
    std::vector<ReportOrgKey> orgs;
    QSqlQuery q = m_db.exec(QStringLiteral("select \"_ID_ORG\", INN, KPP from Organizations order by \"_ID_ORG\""));
    while (q.next())
        orgs.push_back({q.value(0).toInt(), textOf(q.value(1)), textOf(q.value(2))});
    return orgs;
}

std::vector<std::pair<int, int>> ReportRepository::years(int orgId)
{
    std::vector<std::pair<int, int>> list;
    QSqlQuery q = m_db.exec(QStringLiteral("select \"_ID_YEAR\", \"YEAR\" from Years where ID_ORG = ? "
                                           "order by \"YEAR\", \"_ID_YEAR\""),
                            {orgId});
    while (q.next())
        list.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    return list;
}

} // namespace norva
