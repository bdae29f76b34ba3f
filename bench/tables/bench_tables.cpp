// The waste tables on a large year: N annual rows and 4 × N quarterly rows
// over 10 disposal objects per quarter (N = BENCH_ROWS, 1,000 by default).
// Times opening the annual grid, saving one edited amount, switching a
// quarter and building the annual table from the quarters, each beside the
// same work done raw on the same connection where there is one, then a few
// of their pieces (totals, fetch, commits) and the peak resident memory.
// Beside the wall time each case shows the process CPU time: the engine runs
// in this process, so the gap is the disk.
//
//   BENCH_ROWS=N bench_tables [runs]      (FIREBIRD_LOCK is set to a private folder)

#include "bench/support/benchtools.h"
#include "common/messages.h"
#include "store/dbscript.h"
#include "store/tdm.h"
#include "store/wastetablerepository.h"
#include "tables/annualbuild.h"
#include "tables/annualtable.h"
#include "tables/core/wasterow.h"
#include "tables/grouprowsproxy.h"
#include "tables/quarterlytable.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <ctime>
#include <functional>
#include <iterator>
#include <random>
#include <vector>

using namespace norva;
using norva::bench::median;
using norva::bench::statusMiB;

namespace {

// Set in main from BENCH_ROWS. fillYear and the checks read the row counts from these two
// variables.
int kAnnualRows = 1000;
int kQuarterRows = 1000;
// Each quarter gets this many disposal objects, so the year has 4 × 10 = 40.
constexpr int kObjectsPerQuarter = 10;

/// Every row of \a q fetched and its values kept, as a model keeps them.
size_t fetchAll(QSqlQuery &q)
{
    // Returns rows × columns. For example, 1,000 rows of 30 columns give 30,000 kept values.
    const int columns = q.record().count();
    std::vector<QVariant> values;
    while (q.next()) {
        for (int c = 0; c < columns; ++c)
            values.push_back(q.value(c));
    }
    return values.size();
}

/// Answers every question with Ok/Yes and counts what was shown.
class AnsweringMessenger : public Messenger
{
public:
    // Every message is counted, and errors separately. Yes/No questions get Yes and all others get
    // Ok.
    MsgAnswer show(const Message &m, QObject *) override
    {
        ++shown;
        if (m.icon == MsgIcon::Error)
            ++errors;
        return m.buttons == MsgButtons::YesNo ? MsgAnswer::Yes : MsgAnswer::Ok;
    }
    int shown = 0;
    int errors = 0;
};

/// Random amounts with three decimals, often zero for the rarer graphs.
class Amounts
{
public:
    // m_percent gives 0 to 99, so zeroPercent = 20 returns 0 about one time in five. Otherwise it
    // returns 0.001 to 2000.000, never zero.
    double operator()(int zeroPercent)
    {
        if (m_percent(m_rng) < zeroPercent)
            return 0.0;
        return m_thousandths(m_rng) / 1000.0;
    }
    // Returns 0 to n − 1. n must be at least 1.
    int below(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }
    int dangerClass() { return m_class(m_rng); }
    /// An eleven-digit catalogue code whose last digit is the class.
    QString fkko(int dangerClass)
    {
        // The first digit is 1 to 9 and is followed by nine random digits and the class, so the
        // code has eleven digits, for example "3" + "141592653" + "4".
        QString code = QString::number(1 + below(9));
        for (int i = 0; i < 9; ++i)
            code += QString::number(below(10));
        return code + QString::number(dangerClass);
    }

private:
    // The fixed seed makes every fill produce the same names, classes and amounts.
    std::mt19937 m_rng{20240611};
    std::uniform_int_distribution<int> m_percent{0, 99};
    std::uniform_int_distribution<int> m_thousandths{1, 2'000'000};
    // Classes 0–5: most wastes of a works are of class IV and V.
    std::discrete_distribution<int> m_class{3, 2, 5, 15, 45, 30};
};

/// Typed graphs of a row; the derived ones are left to the caller.
void fillAmounts(WasteRow &row, Amounts &a)
{
    // The argument is the percent chance of zero. Graph 4 is capped at graph 3. Graphs 7, 12 and
    // any after 14 are not set here.
    row.graph(1) = a(20);
    row.graph(2) = a(0);
    row.graph(3) = a(60);
    row.graph(4) = std::min(*row.graph(3), a(50));
    row.graph(5) = a(40);
    row.graph(6) = a(80);
    row.graph(8) = a(50);
    row.graph(9) = a(70);
    row.graph(10) = a(60);
    row.graph(11) = a(50);
    row.graph(13) = a(80);
    row.graph(14) = a(80);
}

// The column order matches the values built by valuesOf. No id column is listed.
QStringList wasteFields()
{
    QStringList f = {QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR"), QStringLiteral("NAME"),
                     QStringLiteral("FKKO"), QStringLiteral("DANGERCLASS")};
    for (int g = 1; g <= kGraphCount; ++g)
        f << wasteFieldName(graphColumn(g));
    return f;
}

// Stops the benchmark with the driver's error when the statement cannot be prepared.
QSqlQuery prepared(Database &db, const QString &sql)
{
    QSqlQuery q(db.handle());
    if (!q.prepare(sql))
        qFatal("prepare failed: %s", qPrintable(q.lastError().text()));
    return q;
}

// The values are bound in order to the statement's question marks, and a failed exec stops the
// benchmark.
void run(QSqlQuery &q, const QVariantList &values)
{
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        qFatal("insert failed: %s", qPrintable(q.lastError().text()));
}

// Every field is dereferenced, so the row must have its ids, name, code, class and every graph set
// before it is passed in.
QVariantList valuesOf(const WasteRow &row)
{
    QVariantList v = {*row.idOrg, *row.idYear, *row.name, *row.fkko, *row.dangerClass};
    for (int g = 1; g <= kGraphCount; ++g)
        v << *row.graph(g);
    return v;
}

/// The year's rows, written in one transaction. Quarterly row i of every
/// quarter is annual waste i at one of the quarter's disposal objects, so
/// the build yields N annual rows again.
void fillYear(Database &db, int org, int year)
{
    // The names repeat in turn. The section number added to each one keeps them distinct.
    static const char *const kNames[] = {
        "Отходы минеральных масел моторных",
        "Лом и отходы черных металлов несортированные",
        "Мусор от офисных и бытовых помещений организаций несортированный (исключая крупногабаритный)",
        "Обтирочный материал, загрязненный нефтью или нефтепродуктами (содержание менее 15 %)",
        "Шины пневматические автомобильные отработанные",
        "Лампы ртутные, ртутно-кварцевые, люминесцентные, утратившие потребительские свойства",
        "Смет с территории предприятия малоопасный",
        "Отходы упаковочного картона незагрязненные",
    };
    Amounts a;
    QVector<WasteRow> wastes;
    for (int i = 0; i < kAnnualRows; ++i) {
        WasteRow w;
        w.idOrg = org;
        w.idYear = year;
        w.name = QString::fromUtf8(kNames[i % std::size(kNames)]) + QStringLiteral(", участок %1").arg(i + 1);
        w.dangerClass = a.dangerClass();
        w.fkko = a.fkko(*w.dangerClass);
        wastes.append(w);
    }

    Transaction t(db);
    // The array is indexed by quarter 1 to 4, so index 0 stays empty.
    QVector<int> objects[5];
    {
        QSqlQuery ins = prepared(db, QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", NAMENV, ID_YEAR, QUARTER) "
                                                    "values (?, ?, ?, ?)"));
        for (int q = 1; q <= 4; ++q) {
            for (int k = 0; k < kObjectsPerQuarter; ++k) {
                // Each object's id is taken from the generator first, so that the quarterly rows
                // can point at it.
                const int id = db.scalar(QStringLiteral("select GEN_ID(GEN_ID_OBJECTSNV, 1) from RDB$DATABASE")).toInt();
                run(ins, {id, QStringLiteral("Полигон ТБО № %1").arg(k + 1), year, q});
                objects[q].append(id);
            }
        }
    }

    // Statements prepared here are finished before the commit.
    {
        const QStringList fields = wasteFields();
        const auto marks = [](int n) { return QStringList(n, QStringLiteral("?")).join(QStringLiteral(", ")); };
        QSqlQuery annual = prepared(db, QStringLiteral("insert into \"2TP\" (%1) values (%2)")
                                            .arg(fields.join(QStringLiteral(", ")), marks(int(fields.size()))));
        // Rows are copied by value, so wastes keeps its empty amounts for the quarterly copies
        // made below.
        for (WasteRow row : wastes) {
            fillAmounts(row, a);
            recalcAnnual(row);
            run(annual, valuesOf(row));
        }

        QSqlQuery quarterly = prepared(
            db, QStringLiteral("insert into \"2TP_QUARTERS\" (%1, QUARTER, ID_OBJECTNV) values (%2)")
                    .arg(fields.join(QStringLiteral(", ")), marks(int(fields.size()) + 2)));
        for (int q = 1; q <= 4; ++q) {
            for (int i = 0; i < kQuarterRows; ++i) {
                // Quarterly row i of a quarter is a copy of waste i with new amounts. It is placed
                // at a random object of that quarter.
                WasteRow row = wastes.at(i % kAnnualRows);
                fillAmounts(row, a);
                recalcQuarterly(row);
                // The quarter and the object follow the waste values, in the order of the
                // statement's last two columns, and there are fields + 2 marks.
                run(quarterly, valuesOf(row) << q << objects[q].at(a.below(kObjectsPerQuarter)));
            }
        }
    }
    // The commit comes after the prepared statements go out of scope at the end of the block
    // above.
    t.commit();
}

/// Wall-clock and process CPU times of one case, in ms. The engine runs in
/// this process, so the gap between the two is mostly waiting for the disk.
struct Times
{
    std::vector<double> wall;
    std::vector<double> cpu;
};

// The CPU time used so far by the whole process, in ms.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return ts.tv_sec * 1e3 + ts.tv_nsec / 1e6;
}

/// \a step timed \a runs times; \a prepare runs untimed before each, and
/// pending events (repaints) are handled untimed after each.
Times timeRuns(int runs, const std::function<void(int)> &step, const std::function<void(int)> &prepare = {})
{
    // Only step lies between the two clock readings. prepare runs before them and the event
    // handling after them.
    Times times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare(i);
        QElapsedTimer t;
        const double cpu = cpuMs();
        t.start();
        step(i);
        times.wall.push_back(t.nsecsElapsed() / 1e6);
        times.cpu.push_back(cpuMs() - cpu);
        QCoreApplication::processEvents();
    }
    return times;
}

/// \a program and \a raw timed by turns, \a runs times each, so that both
/// meet the same load of the machine.
std::pair<Times, Times> timeByTurns(int runs, const std::function<void(int)> &program, const std::function<void(int)> &raw)
{
    // In each turn the program goes first and then the raw work, and both get the same run index.
    std::pair<Times, Times> times;
    for (int i = 0; i < runs; ++i) {
        const Times p = timeRuns(1, [&](int) { program(i); });
        const Times r = timeRuns(1, [&](int) { raw(i); });
        times.first.wall.push_back(p.wall.front());
        times.first.cpu.push_back(p.cpu.front());
        times.second.wall.push_back(r.wall.front());
        times.second.cpu.push_back(r.cpu.front());
    }
    return times;
}

// Stops the benchmark, naming what, whenever ok is false.
void check(bool ok, const char *what)
{
    if (!ok)
        qFatal("unexpected state: %s", what);
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir lock;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    QApplication app(argc, argv);
    // An unset BENCH_ROWS reads as 0 and becomes 10, and the next line then replaces that with
    // 1000. Values set below 10 become 10.
    kAnnualRows = kQuarterRows = std::max(10, qEnvironmentVariableIntValue("BENCH_ROWS"));
    if (qEnvironmentVariableIsEmpty("BENCH_ROWS"))
        kAnnualRows = kQuarterRows = 1000;
    // Without an argument, larger years get fewer runs. For example, 1,000 rows give 15 runs,
    // 20,000 give 7 and 60,000 give 5.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt())
                              : kAnnualRows >= 50000 ? 5 : kAnnualRows >= 10000 ? 7 : 15;
    QTextStream out(stdout);

    try {
        QTemporaryDir dir;
        const QString path = QDir(dir.path()).absoluteFilePath(TDM::kWorkFile);
        createDatabaseFromScript(path, QStringLiteral(NORVA_SOURCE_DIR "/db/work.sql"));

        TDM dm(dir.path());
        Database &db = dm.ConnectionData;
        db.open(path);
        db.exec(QStringLiteral("insert into Organizations (Name) values (?)"), {QStringLiteral("АО «Завод»")});
        // The organisation was inserted without an id, so its id is read back as the largest one.
        // The same is done for the year below.
        const int org = db.scalar(QStringLiteral("select max(\"_ID_ORG\") from Organizations")).toInt();
        db.exec(QStringLiteral("insert into Years (ID_ORG, \"YEAR\") values (?, ?)"), {org, 2023});
        const int year = db.scalar(QStringLiteral("select max(\"_ID_YEAR\") from Years")).toInt();

        QElapsedTimer fillTime;
        fillTime.start();
        fillYear(db, org, year);
        const double fillMs = fillTime.nsecsElapsed() / 1e6;

        AnsweringMessenger answers;
        // The build's question is answered through this messenger, which counts what was shown. It
        // is removed again before the parts are timed.
        setMessenger(&answers);

        WorkContext ctx;
        ctx.orgId = org;
        ctx.yearId = year;
        ctx.quarter = 1;
        const GridOptions options;

        AnnualTable annual(dm, ctx, options);
        annual.resize(1400, 800);
        annual.show();
        QuarterlyTable quarterly(dm, ctx, options);
        quarterly.resize(1400, 800);
        quarterly.show();
        QCoreApplication::processEvents();

        struct Row
        {
            QString name;
            Times times;
        };
        std::vector<Row> rows;
        std::vector<Row> parts;
        struct Pair
        {
            QString name;
            Times program;
            Times raw;
        };
        std::vector<Pair> pairs;
        // The smallest annual id is used as the target row of every raw update.
        const int someId = db.scalar(QStringLiteral("select min(\"_ID_2TP\") from \"2TP\"")).toInt();

        // 1. Opening the annual grid: read, recompute, group, six totals.
        rows.push_back({QStringLiteral("1. annual open: loadTable2TP()"),
                        timeRuns(runs, [&](int) { annual.loadTable2TP(); })});
        check(annual.model().rowCount() == kAnnualRows, "annual row count");
        // The case expects the loaded rows to fall into six groups.
        check(annual.groups().groupCount() == 6, "annual groups");

        // The same with the deferred layout and paint of the grid.
        rows.push_back({QStringLiteral("1a. annual open + first paint"), timeRuns(runs, [&](int) {
                            annual.loadTable2TP();
                            QCoreApplication::processEvents();
                        })});

        // A year whose stored derived graphs are stale: every row is written back.
        rows.push_back({QStringLiteral("1b. annual open, all rows stale"),
                        timeRuns(
                            runs, [&](int) { annual.loadTable2TP(); },
                            [&](int) {
                                // This runs untimed before every load, so each timed load meets
                                // every row stale again.
                                db.exec(QStringLiteral("update \"2TP\" set GarbageOnEndPeriod = GarbageOnEndPeriod + 1 "
                                                       "where ID_Year = ?"),
                                        {year});
                            })});

        // 2. One edited amount saved through the grid's rows.
        GroupRowsProxy &groups = annual.groups();
        int dataRow = 0;
        // Leading group rows are skipped, so the edit lands on a data row.
        while (dataRow < groups.rowCount() && groups.isGroupRow(dataRow))
            ++dataRow;
        const int graph2 = int(graphColumn(2));
        // The text alternates between 1.5 and 2.5, so every save changes the stored value.
        rows.push_back({QStringLiteral("2. edit graph 2 of one row (save + totals)"), timeRuns(runs, [&](int i) {
                            const QString text = i % 2 ? QStringLiteral("2.5") : QStringLiteral("1.5");
                            check(groups.setData(groups.index(dataRow, graph2), text), "edit accepted");
                        })});
        {
            // The same edit is timed by turns with a bare UPDATE, so that both meet the same load
            // of the machine.
            const auto [program, raw] = timeByTurns(
                runs,
                [&](int i) {
                    check(groups.setData(groups.index(dataRow, graph2), i % 2 ? QStringLiteral("2.5") : QStringLiteral("1.5")),
                          "edit accepted");
                },
                [&](int i) {
                    db.exec(QStringLiteral("update \"2TP\" set GarbageForPeriod = ? where \"_ID_2TP\" = ?"),
                            {i % 2 ? 2.5 : 1.5, someId});
                });
            pairs.push_back({QStringLiteral("save one amount (with totals)"), program, raw});
        }
        {
            const auto [program, raw] = timeByTurns(
                runs, [&](int) { annual.loadTable2TP(); },
                [&](int) {
                    // The raw side selects and fetches the whole year without any grid work.
                    QSqlQuery q = db.exec(QStringLiteral("select * from \"2TP\" where ID_Year = ?"), {year});
                    fetchAll(q);
                });
            pairs.push_back({QStringLiteral("open the annual table"), program, raw});
        }

        // 3. Switching the quarter; every quarter holds 1,000 rows.
        quarterly.loadTable2TPQ();
        QCoreApplication::processEvents();
        rows.push_back({QStringLiteral("3. quarter switch: chooseQuarter()"),
                        timeRuns(runs, [&](int) { quarterly.chooseQuarter(ctx.quarter % 4 + 1); })});
        check(quarterly.model().rowCount() == kQuarterRows, "quarter row count");
        {
            const auto [program, raw] = timeByTurns(
                runs, [&](int) { quarterly.chooseQuarter(ctx.quarter % 4 + 1); },
                [&](int i) {
                    QSqlQuery q = db.exec(
                        QStringLiteral("select * from \"2TP_QUARTERS\" where ID_Year = ? AND Quarter = ?"),
                        {year, i % 4 + 1});
                    fetchAll(q);
                });
            pairs.push_back({QStringLiteral("switch the quarter"), program, raw});
        }

        // 4. The annual table from the four quarters, with its reload.
        // The reload starts with a model reset, which splits off the rewrite.
        AnnualBuild build(dm, ctx, annual);
        // The counts are cleared, so the check below sees only the questions shown by these
        // builds.
        answers.shown = answers.errors = 0;
        Times rewrite;
        QElapsedTimer buildClock;
        double buildCpu = 0;
        // The slot records the wall and CPU time from the start of the build to the model reset.
        // Because of that, the step must restart buildClock and buildCpu before each build.
        const QMetaObject::Connection split
            = QObject::connect(&annual.model(), &QAbstractItemModel::modelAboutToBeReset, [&] {
                  rewrite.wall.push_back(buildClock.nsecsElapsed() / 1e6);
                  rewrite.cpu.push_back(cpuMs() - buildCpu);
              });
        rows.push_back({QStringLiteral("4. build from quarters: sSB_MakeTable2TPClick()"), timeRuns(runs, [&](int) {
                            buildCpu = cpuMs();
                            buildClock.start();
                            build.sSB_MakeTable2TPClick();
                        })});
        // The slot is disconnected, so later resets of the annual model are not counted as
        // rewrites.
        QObject::disconnect(split);
        // Each build must have shown exactly one message and no error.
        check(answers.shown == runs && answers.errors == 0, "one question per build");
        check(annual.model().rowCount() == kAnnualRows, "built row count");

        setMessenger(nullptr);

        // Pieces of the cases above, for telling reading, computing and committing apart.
        WasteTableRepository store(dm);
        parts.push_back({QStringLiteral("a. six annual totals statements"),
                         timeRuns(runs, [&](int) { store.totals(WasteGrid::Annual, year); })});
        parts.push_back({QStringLiteral("b. six quarterly totals statements"),
                         timeRuns(runs, [&](int) { store.totals(WasteGrid::Quarterly, year, 1); })});
        parts.push_back({QStringLiteral("c. select the year's annual rows, fetch all"), timeRuns(runs, [&](int) {
                             QSqlQuery q = db.exec(QStringLiteral("select * from \"2TP\" where ID_Year = ?"), {year});
                             while (q.next())
                                 q.record();
                         })});
        parts.push_back({QStringLiteral("d. one row update, committed alone"), timeRuns(runs, [&](int i) {
                             db.exec(QStringLiteral("update \"2TP\" set GarbageForPeriod = ? where \"_ID_2TP\" = ?"),
                                     {i % 2 ? 2.5 : 1.5, someId});
                         })});
        parts.push_back({QStringLiteral("e. select 1 from RDB$DATABASE, committed alone"), timeRuns(runs, [&](int) {
                             db.scalar(QStringLiteral("select 1 from RDB$DATABASE"));
                         })});
        parts.push_back({QStringLiteral("f. empty transaction (begin + commit)"), timeRuns(runs, [&](int) {
                             Transaction t(db);
                             t.commit();
                         })});
        // The rewrite times collected by the slot during case 4 are reported here as one of the
        // parts.
        parts.push_back({QStringLiteral("g. build before its reload (delete + insert)"), rewrite});

        out << "waste tables: " << kAnnualRows << " annual rows, 4 x " << kQuarterRows << " quarterly rows, "
            << 4 * kObjectsPerQuarter << " disposal objects; filled in one transaction in "
            << QString::number(fillMs, 'f', 0) << " ms\n"
            << "database folder: " << dir.path() << " (wall time beyond cpu is mostly synchronous writes)\n"
            << "runs per case: " << runs << " (max includes the first, cold run)\n\n";
        // The dash lines are the name width plus the columns: 11 + 10 + 12 = 33 for the tables,
        // and 11 + 10 + 8 = 29 for the pairs.
        const int width = 48;
        const auto table = [&](const std::vector<Row> &list) {
            out << QStringLiteral("case").leftJustified(width) << QStringLiteral("median ms").rightJustified(11)
                << QStringLiteral("max ms").rightJustified(10) << QStringLiteral("median cpu").rightJustified(12)
                << "\n"
                << QString(width + 33, QLatin1Char('-')) << "\n";
            for (const Row &r : list) {
                const std::vector<double> &wall = r.times.wall;
                // The max includes the first, cold run, while the median hides it.
                out << r.name.leftJustified(width) << QString::number(median(wall), 'f', 2).rightJustified(11)
                    << QString::number(*std::max_element(wall.begin(), wall.end()), 'f', 2).rightJustified(10)
                    << QString::number(median(r.times.cpu), 'f', 2).rightJustified(12) << "\n";
            }
        };
        out << QStringLiteral("action").leftJustified(width) << QStringLiteral("program ms").rightJustified(11)
            << QStringLiteral("raw ms").rightJustified(10) << QStringLiteral("ratio").rightJustified(8) << "\n"
            << QString(width + 29, QLatin1Char('-')) << "\n";
        for (const Pair &p : pairs) {
            const double program = median(p.program.wall);
            const double raw = median(p.raw.wall);
            out << p.name.leftJustified(width) << QString::number(program, 'f', 2).rightJustified(11)
                << QString::number(raw, 'f', 2).rightJustified(10)
                << QString::number(program / raw, 'f', 2).rightJustified(8) << "\n";
        }
        out << "(raw: the same rows selected and fetched, or the one row updated and committed, on the same "
               "connection; timed by turns with the program)\n\n";
        table(rows);
        out << "\nparts of the above:\n";
        table(parts);
        // The peak is for the whole process from its start, including the fill.
        out << "\n5. peak resident memory (VmHWM): " << QString::number(statusMiB("VmHWM"), 'f', 1) << " MiB"
            << "  (VmRSS now: " << QString::number(statusMiB("VmRSS"), 'f', 1) << " MiB)\n";
    } catch (const DbError &e) {
        // Any database error in the cases above stops the benchmark with its message.
        qFatal("database error: %s", qPrintable(e.message()));
    }
    return 0;
}
