// Runs one command of the program on real database files in a loop, to be
// killed at random moments by tst_crash; also prepares the files and checks
// them after a kill.
//
//   norva-crashdriver <folder> <command> setup|run|check
//
// Commands: upgrade, carry, build, orgs, quarter, swap. "run" prints "ready"
// once the databases are open, then a dot after each whole run of the
// command, and loops until killed. "check" exits 1 with
// the reason on stderr when the files are not in the old or the new state.

#include "store/database.h"
#include "store/dbscript.h"
#include "store/migrations.h"
#include "store/opener.h"
#include "store/orgrepository.h"
#include "store/tdm.h"
#include "store/wastetablerepository.h"
#include "store/yearrepository.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>
#include <stdexcept>

using namespace norva;

namespace {

const QString kTemplate150 = QStringLiteral("work-1.5.0.0.FDB.tpl");
// Template service database carrying a later version row; swap copies it next to the service file
// under a ".new" name.
const QString kServiceTemplate = QStringLiteral("service-next.FDB.tpl");
// Row count used both when setup fills the tables and when checkWork checks their completeness.
const int kRows = 20;

// A separate type, so main can report check failures apart from DbError; both end with exit code
// 1.
struct Failure : std::runtime_error
{
    using std::runtime_error::runtime_error;
};

// The text becomes the exception message, which main prints on stderr.
void require(bool ok, const QString &what)
{
    if (!ok)
        throw Failure(what.toStdString());
}

QString source(const QString &relative)
{
    return QStringLiteral(NORVA_SOURCE_DIR "/") + relative;
}

QString fkko(int i)
{
    // Two-digit, zero-padded number between fixed parts: i = 7 gives "11000007003", so every i
    // below 100 yields a distinct 11-character code.
    return QStringLiteral("110000%1003").arg(i, 2, 10, QLatin1Char('0'));
}

// Sets only owner, year, name, code and class 3; callers fill in id, quarter and graphs.
WasteRow wasteRow(int org, int year, int i)
{
    WasteRow r;
    r.idOrg = org;
    r.idYear = year;
    r.name = QStringLiteral("Отход %1").arg(i);
    r.fkko = fkko(i);
    r.dangerClass = 3;
    return r;
}

/// Replaces \a target by a copy of \a from in one rename.
void replaceFile(const QString &from, const QString &target)
{
    // Copies to a ".part" sibling first, so target changes only at the rename; a kill during the
    // copy leaves only the ".part" file, which the next call removes.
    const QString part = target + QStringLiteral(".part");
    QFile::remove(part);
    require(QFile::copy(from, part), QStringLiteral("copy to ") + part);
    // std::rename is used because QFile::rename does not overwrite an existing file.
    require(std::rename(QFile::encodeName(part).constData(), QFile::encodeName(target).constData()) == 0,
            QStringLiteral("rename to ") + target);
}

class Driver
{
public:
    Driver(const QString &folder, const QString &command) : m_dir(folder), m_command(command) {}

    QString path(const QString &name) const { return m_dir.absoluteFilePath(name); }

    void setup()
    {
        // Every command needs a service database with exactly one version row.
        createDatabaseFromScript(path(TDM::kServiceFile), source(QStringLiteral("db/service.sql")));
        Database service(QStringLiteral("service"));
        service.open(path(TDM::kServiceFile));
        service.exec(QStringLiteral("insert into SERVICE_TABLE (SPR_VERSION) values ('2026.3.25.1')"));
        service.close();

        if (m_command == QLatin1String("upgrade")) {
            // Upgrade needs only the template with kRows organisations, copied over the work file,
            // so it returns before the work data used by the other commands is created.
            createDatabaseFromScript(path(kTemplate150), source(QStringLiteral("tests/fixtures/work-1.5.0.0.sql")));
            Database db(QStringLiteral("template"));
            db.open(path(kTemplate150));
            for (int i = 0; i < kRows; ++i)
                db.exec(QStringLiteral("insert into Organizations (Name) values (?)"), {QStringLiteral("Орг %1").arg(i)});
            db.close();
            replaceFile(path(kTemplate150), path(TDM::kWorkFile));
            return;
        }
        if (m_command == QLatin1String("swap")) {
            // Swap also needs the next service template, with a version different from the current
            // one.
            createDatabaseFromScript(path(kServiceTemplate), source(QStringLiteral("db/service.sql")));
            Database next(QStringLiteral("next"));
            next.open(path(kServiceTemplate));
            next.exec(QStringLiteral("insert into SERVICE_TABLE (SPR_VERSION) values ('2027.1.1.1')"));
        }

        createDatabaseFromScript(path(TDM::kWorkFile), source(QStringLiteral("db/work.sql")));
        TDM dm(m_dir.path());
        openAll(dm);
        const int org = OrgRepository(dm.ConnectionData).add(QStringLiteral("Основная")).toInt();
        // One organisation with two years: 2022 serves as the previous year for carry-over, 2023
        // as the current one.
        const int previous = YearRepository(dm.ConnectionData).add(org, 2022, true).toInt();
        const int year = YearRepository(dm.ConnectionData).add(org, 2023, true).toInt();
        WasteTableRepository repo(dm);
        // Each i adds a 2023 annual row, a 2022 twin with the same code and class, and a 2023
        // quarterly row in quarter 1 + i % 4; with kRows = 20 that puts 5 rows in each quarter.
        for (int i = 0; i < kRows; ++i) {
            WasteRow annual = wasteRow(org, year, i);
            annual.id = repo.newRowId(WasteGrid::Annual);
            annual.graph(1) = 0;
            repo.insertRow(WasteGrid::Annual, annual);
            // The same WasteRow is reused for the 2022 copy, so it needs a fresh id before being
            // inserted again.
            annual.id = repo.newRowId(WasteGrid::Annual);
            annual.idYear = previous;
            repo.insertRow(WasteGrid::Annual, annual);
            WasteRow quarterly = wasteRow(org, year, i);
            quarterly.id = repo.newRowId(WasteGrid::Quarterly);
            quarterly.quarter = 1 + i % 4;
            quarterly.graph(2) = 0;
            repo.insertRow(WasteGrid::Quarterly, quarterly);
        }
        // Leaves the 2023 annual table built from the quarters, the same step the build command
        // repeats.
        repo.buildAnnualFromQuarters(year);
    }

    void run()
    {
        TDM dm(m_dir.path());
        dm.log.setEnabled(false);
        openAll(dm);
        const int org = firstOrg(dm);
        // Flushed at once, so the parent sees "ready" and knows the databases are open before it
        // starts killing.
        std::printf("ready\n");
        std::fflush(stdout);
        // Starts at 1 so each pass writes a value distinct from the previous pass for carry, build
        // and orgs.
        for (int i = 1;; ++i) {
            if (m_command == QLatin1String("upgrade")) {
                // Both connections are closed before the work file is replaced, then everything is
                // reopened through openAll.
                dm.ConnectionData.close();
                dm.ConnectionService.close();
                replaceFile(path(kTemplate150), path(TDM::kWorkFile));
                openAll(dm);
            } else if (m_command == QLatin1String("carry")) {
                carryOver(dm, org, i);
            } else if (m_command == QLatin1String("build")) {
                const int year = *WasteTableRepository(dm).yearId(org, 2023);
                // Every quarterly GarbageForPeriod is set to i before the rebuild, so a complete
                // annual build holds exactly one distinct value; the build branch of checkWork
                // relies on this.
                dm.ConnectionData.exec(QStringLiteral("update \"2TP_QUARTERS\" set GarbageForPeriod = ?"), {i});
                WasteTableRepository(dm).buildAnnualFromQuarters(year);
            } else if (m_command == QLatin1String("orgs")) {
                addAndRemoveOrganisation(dm, i);
            } else if (m_command == QLatin1String("quarter")) {
                fillAndClearQuarter(dm, org);
            } else if (m_command == QLatin1String("swap")) {
                dm.ConnectionData.close();
                dm.ConnectionService.close();
                // The next template lands beside the service file under ".new" before openAll
                // reopens the files; check later requires the service file or its ".OLD" to exist.
                replaceFile(path(kServiceTemplate), path(TDM::kServiceFile + QStringLiteral(".new")));
                openAll(dm);
            }
            std::printf(".");
            std::fflush(stdout);
        }
    }

    /// Checks the files a killed run left, then opens them as the program does.
    void check()
    {
        // After a kill, at least one of the current service file and its ".OLD" must remain.
        const bool current = QFile::exists(path(TDM::kServiceFile));
        const bool old = QFile::exists(path(TDM::kServiceFile + QStringLiteral(".OLD")));
        require(current || old, QStringLiteral("no service database and no .OLD"));

        {
            // Scoped so this connection is closed before TDM opens the same work file.
            Database db(QStringLiteral("check"));
            db.open(path(TDM::kWorkFile));
            checkWork(db);
        }

        TDM dm(m_dir.path());
        dm.log.setEnabled(false);
        openAll(dm);
        // Checked again after openAll, which opened the files the way the program does.
        if (!current)
            require(QFile::exists(path(TDM::kServiceFile + QStringLiteral(".OLD"))),
                    QStringLiteral("the previous catalogue was deleted"));
        // After opening, the upgrade must be complete, not merely consistent.
        if (m_command == QLatin1String("upgrade"))
            checkUpgraded(dm.ConnectionData, true);
    }

private:
    static void openAll(TDM &dm)
    {
        // Any status other than Ok throws, with the numeric status and cause in the text.
        const OpenResult r = BaseOpener(dm).open();
        require(r.status == OpenResult::Status::Ok,
                QStringLiteral("opening: status %1, %2").arg(int(r.status)).arg(r.cause));
    }

    static int firstOrg(TDM &dm)
    {
        // The lowest id is the organisation setup created, since the orgs command removes every
        // organisation it adds.
        return dm.ConnectionData.scalar(QStringLiteral("select min(\"_ID_ORG\") from Organizations")).toInt();
    }

    static int count(Database &db, const QString &sql, const QVariantList &params = {})
    {
        return db.scalar(sql, params).toInt();
    }

    /// Graph 1 of every current row from graph 15 of the previous year, whose
    /// values the loop changes first.
    static void carryOver(TDM &dm, int org, int i)
    {
        // The first updateRows changes the previous year's graph 15 and the second copies it into
        // graph 1; a kill in between shows up as 2023 rows holding different start values.
        WasteTableRepository repo(dm);
        const int previous = *repo.yearId(org, 2022);
        const int year = *repo.yearId(org, 2023);
        QVector<WasteRow> ends = repo.annualRows(previous);
        for (WasteRow &r : ends)
            r.graph(15) = i;
        repo.updateRows(WasteGrid::Annual, ends);

        QVector<WasteRow> carried;
        for (WasteRow row : repo.annualRows(year)) {
            // Setup gave each 2023 row a 2022 row with the same code and class, so candidates is
            // never empty here.
            const QVector<WasteRow> candidates = repo.annualRowsOf(previous, *row.fkko, *row.dangerClass);
            row.graph(1) = candidates.first().graph(15);
            // Recalculated after graph 1 changes and before being stored.
            recalcAnnual(row);
            carried << row;
        }
        repo.updateRows(WasteGrid::Annual, carried);
    }

    static void addAndRemoveOrganisation(TDM &dm, int i)
    {
        Database &db = dm.ConnectionData;
        // The process id and pass number make each pass's organisation name distinct.
        const QString name = QStringLiteral("Орг %1-%2").arg(QCoreApplication::applicationPid()).arg(i);
        const int org = OrgRepository(db).add(name).toInt();
        YearRepository years(db);
        const int first = years.add(org, 2023, true).toInt();
        const int second = years.add(org, 2024, true).toInt();
        WasteTableRepository repo(dm);
        // Only the inserts share this transaction; the removals after the commit run outside it.
        Transaction rows(db);
        for (int year : {first, second}) {
            db.exec(QStringLiteral("insert into ObjectsNV (NAMENV, ID_YEAR, QUARTER) values ('Полигон', ?, 1)"), {year});
            for (int r = 0; r < 3; ++r) {
                WasteRow annual = wasteRow(org, year, r);
                annual.id = repo.newRowId(WasteGrid::Annual);
                repo.insertRow(WasteGrid::Annual, annual);
                WasteRow quarterly = wasteRow(org, year, r);
                quarterly.id = repo.newRowId(WasteGrid::Quarterly);
                quarterly.quarter = 1;
                repo.insertRow(WasteGrid::Quarterly, quarterly);
            }
        }
        rows.commit();
        // The year is removed before the organisation; checkWork looks for rows whose year or
        // organisation is gone.
        years.remove(first);
        OrgRepository(db).remove(org);
    }

    /// Clears the quarter, then writes its rows and after them its disposal
    /// object: a quarter with its object has all its rows.
    static void fillAndClearQuarter(TDM &dm, int org)
    {
        WasteTableRepository repo(dm);
        const int year = *repo.yearId(org, 2022);
        // The clear runs first, the new rows are committed together, and the disposal object is
        // inserted only after that commit.
        repo.clearQuarter(year, 2);
        Transaction rows(dm.ConnectionData);
        for (int r = 0; r < kRows; ++r) {
            WasteRow row = wasteRow(org, year, r);
            row.id = repo.newRowId(WasteGrid::Quarterly);
            row.quarter = 2;
            repo.insertRow(WasteGrid::Quarterly, row);
        }
        rows.commit();
        dm.ConnectionData.exec(
            QStringLiteral("insert into ObjectsNV (NAMENV, ID_YEAR, QUARTER) values ('Полигон', ?, 2)"), {year});
    }

    void checkWork(Database &db)
    {
        // No row without its organisation or year.
        const QString orphans[] = {
            QStringLiteral("select count(*) from Years y where not exists "
                           "(select 1 from Organizations o where o.\"_ID_ORG\" = y.ID_ORG)"),
            QStringLiteral("select count(*) from \"2TP\" t where not exists "
                           "(select 1 from Years y where y.\"_ID_YEAR\" = t.ID_YEAR and y.ID_ORG = t.ID_ORG)"),
            QStringLiteral("select count(*) from \"2TP_QUARTERS\" t where not exists "
                           "(select 1 from Years y where y.\"_ID_YEAR\" = t.ID_YEAR and y.ID_ORG = t.ID_ORG)"),
            QStringLiteral("select count(*) from ObjectsNV t where not exists "
                           "(select 1 from Years y where y.\"_ID_YEAR\" = t.ID_YEAR)"),
        };
        for (const QString &sql : orphans)
            require(count(db, sql) == 0, QStringLiteral("rows without their owner: ") + sql);

        if (m_command == QLatin1String("upgrade")) {
            checkUpgraded(db, false);
        } else if (m_command == QLatin1String("carry")) {
            // All 2023 rows must share one start value; coalesce maps null to -1, so a mix of null
            // and set rows counts as two values.
            require(count(db, QStringLiteral("select count(distinct coalesce(GarbageOnStartPeriod, -1)) from \"2TP\" t join Years y "
                                             "on y.\"_ID_YEAR\" = t.ID_YEAR where y.\"YEAR\" = 2023")) == 1,
                    QStringLiteral("some rows carried over, others not"));
        } else if (m_command == QLatin1String("build")) {
            const QString year = QStringLiteral(" from \"2TP\" t join Years y on y.\"_ID_YEAR\" = t.ID_YEAR "
                                                "where y.\"YEAR\" = 2023");
            // A complete build has exactly kRows annual rows for 2023, all from the same pass.
            require(count(db, QStringLiteral("select count(*)") + year) == kRows,
                    QStringLiteral("the annual table is incomplete"));
            require(count(db, QStringLiteral("select count(distinct GarbageForPeriod)") + year) == 1,
                    QStringLiteral("the annual table mixes two builds"));
        } else if (m_command == QLatin1String("quarter")) {
            const QString quarter = QStringLiteral(" t join Years y on y.\"_ID_YEAR\" = t.ID_YEAR "
                                                   "where y.\"YEAR\" = 2022 and t.QUARTER = 2");
            const int objects = count(db, QStringLiteral("select count(*) from ObjectsNV") + quarter);
            const int rows = count(db, QStringLiteral("select count(*) from \"2TP_QUARTERS\"") + quarter);
            // A quarter with its object must have all kRows rows; without the object, any row
            // count is accepted.
            require(objects == 0 || rows == kRows,
                    QStringLiteral("a half-cleared quarter: %1 objects, %2 rows").arg(objects).arg(rows));
        }
    }

    /// The stored version matches the columns: 2.0.0.0 only with every column
    /// present and filled. \a complete: the upgrade must have finished.
    static void checkUpgraded(Database &db, bool complete)
    {
        const QString version = textOf(db.scalar(
            QStringLiteral("select version from files where filename = ?"), {SchemaMigrator::kWorkFileName})).trimmed();
        const bool upgraded = version == QLatin1String("2.0.0.0");
        require(upgraded || version.isEmpty() || version == SchemaMigrator::kFirstVersion,
                QStringLiteral("version ") + version);
        require(upgraded || !complete, QStringLiteral("not upgraded: ") + version);
        if (!upgraded)
            return;
        for (const Migration &m : SchemaMigrator::workMigrations()) {
            for (const AddedColumn &c : m.columns) {
                require(count(db, QStringLiteral("select count(*) from RDB$RELATION_FIELDS where RDB$RELATION_NAME = ? "
                                                 "and RDB$FIELD_NAME = ?"),
                              {c.table, c.column}) == 1,
                        QStringLiteral("version 2.0.0.0 without ") + c.column);
                if (!c.fill.isEmpty())
                    require(count(db, QStringLiteral("select count(*) from \"%1\" where \"%2\" is null")
                                          .arg(c.table, c.column)) == 0,
                            QStringLiteral("version 2.0.0.0 with %1 not filled").arg(c.column));
            }
        }
    }

    QDir m_dir;
    QString m_command;
};

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exit codes are 2 for wrong usage, 1 for DbError or Failure, and 0 otherwise.
    if (args.size() != 4) {
        std::fprintf(stderr, "usage: norva-crashdriver <folder> <command> setup|run|check\n");
        return 2;
    }
    // Must run before Driver opens or creates any database.
    prepareEmbeddedEngine();
    Driver driver(args.at(1), args.at(2));
    try {
        if (args.at(3) == QLatin1String("setup"))
            driver.setup();
        else if (args.at(3) == QLatin1String("run"))
            driver.run();
        else
            driver.check();
    } catch (const DbError &e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const Failure &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
