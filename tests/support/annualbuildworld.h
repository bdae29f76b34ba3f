#pragma once

#include "common/workcontext.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "store/yearrepository.h"
#include "support/dbfixture.h"
#include "support/scriptedmessenger.h"
#include "support/workrows.h"
#include "tables/annualbuild.h"
#include "tables/annualtable.h"
#include "tables/core/gridoptions.h"
#include "tables/tformchooserecord.h"

#include <QTest>
#include <QWidget>
#include <memory>

namespace norva::test {

/// The rows the annual build works on: an organisation with the years 2022
/// and 2023, and helpers that insert and read rows. \a World supplies the
/// files, addOrg(), addYearRow() and value().
template <class World>
struct AnnualBuildRows : World
{
    int org = this->addOrg(QStringLiteral("Орг"));
    int prev = this->addYearRow(org, 2022);
    int year = this->addYearRow(org, 2023);

    void addQuarterRow(int quarter, const QString &fkko, int dangerClass, double g2, double g5 = 0, double g15 = 0)
    {
        this->files.run(TDM::kWorkFile,
                        QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, NAME, FKKO, DANGERCLASS, "
                                       "GARBAGEONSTARTPERIOD, GARBAGEFORPERIOD, GARBAGEUSING, GARBAGEONENDPERIOD) "
                                       "values (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                        {org, year, quarter, QStringLiteral("Отход ") + fkko, fkko, dangerClass, g2, g5, g15});
    }

    /// An annual row of \a yearId; returns its id.
    int addAnnualRow(int yearId, const QString &name, const QString &fkko, int dangerClass, double g2, double g15)
    {
        this->files.run(TDM::kWorkFile,
                        QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS, GARBAGEONSTARTPERIOD, "
                                       "GARBAGEFORPERIOD, GARBAGEONENDPERIOD) values (?, ?, ?, ?, ?, 0, ?, ?)"),
                        {org, yearId, name, fkko, dangerClass, g2, g15});
        return this->files.scalar(TDM::kWorkFile, QStringLiteral("select max(\"_ID_2TP\") from \"2TP\"")).toInt();
    }

    double stored(int id, const QString &field)
    {
        return this->value(QStringLiteral("select %1 from \"2TP\" where \"_ID_2TP\" = ?").arg(field), {id}).toDouble();
    }
    int annualCount(int yearId)
    {
        return this->value(QStringLiteral("select count(*) from \"2TP\" where ID_Year = ?"), {yearId}).toInt();
    }
};

/// The annual table with its build commands and record chooser on a plain
/// window, over temporary databases; rows are inserted before open().
struct AnnualTableWorld
{
    DbFixture files;
    ScriptedMessenger messages;
    std::unique_ptr<TDM> dm;
    WorkContext ctx;
    GridOptions options;
    std::unique_ptr<QWidget> window;
    AnnualTable *table = nullptr;
    AnnualBuild *annualBuild = nullptr;
    std::unique_ptr<TFormChooseRecord> chooseRecord;

    AnnualTableWorld()
    {
        files.createWork();
        files.createService();
    }

    ~AnnualTableWorld()
    {
        chooseRecord.reset();
        window.reset();
        dm.reset();
    }

    int addOrg(const QString &name) { return insertOrg(files, name); }

    int addYearRow(int orgId, int year) { return insertYear(files, orgId, year); }

    /// Opens the databases and makes \a yearId of \a orgId current with its
    /// annual table loaded, as choosing the organisation does.
    void open(int orgId, int yearId)
    {
        dm = std::make_unique<TDM>(files.dir.path());
        dm->log.setEnabled(false);
        dm->DataSetGarb.setCurrentOrg([this] { return ctx.orgId; });
        const OpenResult r = BaseOpener(*dm).open();
        QVERIFY2(r.status == OpenResult::Status::Ok, qPrintable(r.cause));

        window = std::make_unique<QWidget>();
        table = new AnnualTable(*dm, ctx, options, window.get());
        chooseRecord = std::make_unique<TFormChooseRecord>(window.get());
        annualBuild = new AnnualBuild(*dm, ctx, *table, window.get());
        annualBuild->setChooser(chooseRecord.get());

        ctx.orgId = orgId;
        YearRepository(dm->ConnectionData).openList(dm->DataSetOrgYears, orgId);
        dm->DataSetOrgYears.locate(yearId);
        ctx.yearId = yearId;
        ctx.yearText = dm->DataSetOrgYears.value(QStringLiteral("YEAR")).toString();
        table->loadTable2TP();
    }

    Database &db() { return dm->ConnectionData; }
    QVariant value(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }
};

} // namespace norva::test
