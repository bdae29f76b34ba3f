// The work database embedded and on a Firebird server on the loopback
// address, side by side: opening both databases as the program does, loading
// an annual table of N rows (BENCH_ROWS, 2,000 by default) into its grid, and
// saving one edited amount with the footer totals. The server is the tests'
// private one (the Debian package's binary, a free port, its own users); the
// service database stays local in both cases, as in the program.
//
//   BENCH_ROWS=N bench_server [runs]      (FIREBIRD_LOCK is set to a private folder)

#include "bench/support/benchtools.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/fbserver.h"
#include "tables/annualtable.h"
#include "tables/grouprowsproxy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>
#include <functional>
#include <memory>
#include <random>
#include <vector>

using namespace norva;
using norva::bench::median;
using norva::test::DbFixture;
using norva::test::FbServer;

namespace {

// Stops the benchmark with the message what whenever ok is false.
void check(bool ok, const char *what)
{
    if (!ok)
        qFatal("check failed: %s", what);
}

// Returns every run's time in ms. The pending events are handled after the clock is read, so
// repaints queued by one run do not count toward the next.
std::vector<double> timeRuns(int runs, const std::function<void(int)> &step)
{
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        step(i);
        ms.push_back(t.nsecsElapsed() / 1e6);
        QCoreApplication::processEvents();
    }
    return ms;
}

/// A work database with one organisation, its year 2023 and \a rows annual
/// rows of random amounts, and a service database, in \a f.
void fill(DbFixture &f, int rows)
{
    // The organisation and year are given id 1 each, which is what measure's context selects.
    f.createWork();
    f.createService();
    Database db(QStringLiteral("fill"));
    db.open(f.path(TDM::kWorkFile));
    Transaction t(db);
    db.exec(QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME) values (1, 'Предприятие')"));
    db.exec(QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (1, 1, 2023)"));
    std::mt19937 rng(20240611);
    std::uniform_int_distribution<int> thousandths(0, 2'000'000);
    std::uniform_int_distribution<int> dangerClass(1, 5);
    // The field list and the question marks are built together, so the statement always has one
    // mark per field.
    QStringList fields{QStringLiteral("\"_ID_2TP\""), QStringLiteral("ID_ORG"), QStringLiteral("ID_YEAR"),
                       QStringLiteral("NAME"), QStringLiteral("FKKO"), QStringLiteral("DANGERCLASS")};
    for (int g = 1; g <= kGraphCount; ++g)
        fields << wasteFieldName(graphColumn(g));
    QStringList marks;
    for (int i = 0; i < fields.size(); ++i)
        marks << QStringLiteral("?");
    Statement insert(db, QStringLiteral("insert into \"2TP\" (%1) values (%2)")
                             .arg(fields.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    for (int r = 0; r < rows; ++r) {
        const int cls = dangerClass(rng);
        QVariantList v{r + 1, 1, 1, QStringLiteral("Отход производства, участок %1").arg(r + 1),
                       QStringLiteral("4%1%2").arg(r % 1000000000, 9, 10, QLatin1Char('0')).arg(cls), cls};
        for (int g = 1; g <= kGraphCount; ++g)
            v << thousandths(rng) / 1000.0;
        insert.run(v);
    }
    // The rows were inserted with explicit ids 1 to rows, so the generator is moved past them.
    db.exec(QStringLiteral("set generator GEN_ID_2TP to %1").arg(rows + 1));
    t.commit();
    db.close();
}

// One way of reaching the work database: where and who are left default for the embedded case.
struct Mode
{
    QString name;
    WorkConnection where;
    Credentials who;
    QString folder;
};

struct Medians
{
    double open = 0;
    double load = 0;
    double save = 0;
    double rawSave = 0; ///< the same row's amount by one bare UPDATE
};

// Opening is timed on fresh modules. A module is then kept open to time loading the annual grid,
// saving one edited amount through the grouping proxy, and a bare UPDATE on the same connection.
Medians measure(const Mode &mode, int rows, int runs)
{
    Medians m;
    auto openedModule = [&mode] {
        auto dm = std::make_unique<TDM>(mode.folder);
        // Logging is switched off, so log writes are not part of the timed work.
        dm->log.setEnabled(false);
        dm->setWorkConnection(mode.where, mode.who);
        const OpenResult r = BaseOpener(*dm).open();
        if (r.status != OpenResult::Status::Ok)
            qFatal("%s: opening failed: %s", qPrintable(mode.name), qPrintable(r.cause));
        return dm;
    };
    // The module returned by openedModule is dropped inside the timed step, so each open time also
    // includes closing it.
    m.open = median(timeRuns(runs, [&](int) { openedModule(); }));

    auto dm = openedModule();
    WorkContext ctx;
    ctx.orgId = 1;
    ctx.yearId = 1;
    const GridOptions options;
    AnnualTable annual(*dm, ctx, options);
    // The table is shown, and the show is handled before timing, so loads are measured on a grid
    // that is already laid out.
    annual.resize(1400, 800);
    annual.show();
    QCoreApplication::processEvents();
    m.load = median(timeRuns(runs, [&](int) {
        annual.loadTable2TP();
        QCoreApplication::processEvents();
    }));
    // The grid must hold every filled row, or the load timings would cover less.
    check(annual.model().rowCount() == rows, "annual row count");

    GroupRowsProxy &groups = annual.groups();
    int dataRow = 0;
    // Leading group rows of the proxy are skipped to reach the first data row.
    while (dataRow < groups.rowCount() && groups.isGroupRow(dataRow))
        ++dataRow;
    const int graph2 = int(graphColumn(2));
    m.save = median(timeRuns(runs, [&](int i) {
        // The value alternates between 1.5 and 2.5, so every save changes the stored amount.
        check(groups.setData(groups.index(dataRow, graph2), i % 2 ? QStringLiteral("2.5") : QStringLiteral("1.5")),
              "edit accepted");
    }));
    // The id comes from the model's current row, or from row 0 when there is no current row.
    const int id = *annual.model().row(annual.model().currentRow() < 0 ? 0 : annual.model().currentRow()).id;
    m.rawSave = median(timeRuns(runs, [&](int i) {
        dm->ConnectionData.exec(QStringLiteral("update \"2TP\" set GarbageForPeriod = ? where \"_ID_2TP\" = ?"),
                                {i % 2 ? 2.5 : 1.5, id});
    }));
    return m;
}

} // namespace

int main(int argc, char **argv)
{
    QTemporaryDir lock;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    QApplication app(argc, argv);
    // BENCH_ROWS below 10 becomes 10.
    const int rows = qEnvironmentVariableIsEmpty("BENCH_ROWS") ? 2000
                                                               : std::max(10, qEnvironmentVariableIntValue("BENCH_ROWS"));
    // A runs argument that is not a number becomes 1, and runs default to 9.
    const int runs = argc > 1 ? std::max(1, QString::fromLocal8Bit(argv[1]).toInt()) : 9;
    QTextStream out(stdout);

    FbServer server;
    QString why;
    // Without the private server the benchmark ends with status 1 and prints the reason.
    if (!server.start(&why)) {
        out << "bench_server: no private server: " << why << '\n';
        return 1;
    }
    DbFixture embedded;
    DbFixture onServer;
    fill(embedded, rows);
    fill(onServer, rows);
    // Access to the server's copy is granted to public, so the tests' user can open it.
    if (!server.grantToPublic(onServer.path(TDM::kWorkFile), &why))
        qFatal("grant: %s", qPrintable(why));

    Mode local{QStringLiteral("embedded"), {}, {}, embedded.dir.path()};
    Mode remote{QStringLiteral("server"), {}, {FbServer::userName(), FbServer::userPassword()}, onServer.dir.path()};
    remote.where.host = QStringLiteral("127.0.0.1");
    remote.where.port = server.port();
    remote.where.path = onServer.path(TDM::kWorkFile);

    // The embedded case is measured completely before the server case, each with its own folder.
    const Medians e = measure(local, rows, runs);
    const Medians s = measure(remote, rows, runs);

    out << QStringLiteral("Work database embedded vs on a server on 127.0.0.1: %1 annual rows, median of %2 runs (ms)\n")
               .arg(rows)
               .arg(runs);
    out << QStringLiteral("%1 %2 %3 %4\n").arg(QStringLiteral("case"), -40).arg(QStringLiteral("embedded"), 10)
               .arg(QStringLiteral("server"), 10).arg(QStringLiteral("ratio"), 7);
    auto line = [&out](const char *name, double a, double b) {
        out << QStringLiteral("%1 %2 %3 %4\n")
                   .arg(QString::fromLatin1(name), -40)
                   .arg(a, 10, 'f', 1)
                   .arg(b, 10, 'f', 1)
                   .arg(a > 0 ? b / a : 0.0, 7, 'f', 2);
    };
    line("open both databases (BaseOpener)", e.open, s.open);
    line("load the annual table into its grid", e.load, s.load);
    line("save one amount (with totals)", e.save, s.save);
    line("  raw: one bare UPDATE of an amount", e.rawSave, s.rawSave);
    return 0;
}
