// Report packets on large data: the packet of one year of N rows (N =
// BENCH_ROWS, 1,000 by default) as the window writes it, beside a raw read
// of the same rows, with the memory it adds; the export of one year of 2,000
// rows and of 40 organisations × 200 rows (checks and packet, as the command
// line runs them on an open database) beside a raw read of the same rows;
// and the import of a 2,000-row packet into an empty database. Medians of
// the runs.
//
//   BENCH_ROWS=N bench_report [runs] [case]   (FIREBIRD_LOCK is set to a private folder)
//
// case, when given, runs that one only: packet, year, orgs or import.
// BENCH_CLOCK=cpu times CPU instead of wall-clock.

#include "bench/support/benchtools.h"
#include "report/batch/packetexport.h"
#include "report/batch/packetimporter.h"
#include "report/core/reportchecks.h"
#include "report/core/supervisoryoffice.h"
#include "store/database.h"
#include "store/dbscript.h"
#include "store/opener.h"
#include "store/reportrepository.h"
#include "store/tdm.h"
#include "store/wasterowrecord.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <malloc.h>
#include <ctime>
#include <functional>
#include <random>
#include <vector>

using namespace norva;
using norva::bench::median;
using norva::bench::timed;
using norva::bench::statusMiB;
using norva::bench::resetPeakMemory;

namespace {

// A fixed moment is handed to every packet write, so the packets do not depend on when the run
// happens.
const QDateTime kMoment(QDate(2026, 3, 5), QTime(14, 7, 9));

/// A ten-digit INN with its control digit, made of \a nine digits.
QString innOf(const QString &nine)
{
    // The nine digits are weighted, summed, and reduced mod 11 and then mod 10. For "352500000"
    // the sum is 6+20+20+15 = 61, and 61 % 11 = 6, which gives "3525000006". A remainder of 10
    // becomes 0.
    static const int weights[9] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    int sum = 0;
    for (int i = 0; i < 9; ++i)
        sum += weights[i] * nine.at(i).digitValue();
    return nine + QString::number(sum % 11 % 10);
}

// The ids of one organisation and its year, as fill created them.
struct Report
{
    int orgId = 0;
    int yearId = 0;
};

/// A data folder with \a orgs organisations of one complete year of \a rows rows each.
std::vector<Report> fill(const QString &dir, int orgs, int rows)
{
    // Both database files are created from their scripts, but only the data file is filled here.
    createDatabaseFromScript(dir + QStringLiteral("/2TP_DATA.FDB"), QStringLiteral(NORVA_SOURCE_DIR "/db/work.sql"));
    createDatabaseFromScript(dir + QStringLiteral("/2TP_SERVICE.FDB"), QStringLiteral(NORVA_SOURCE_DIR "/db/service.sql"));
    Database db(QStringLiteral("bench-fill"));
    db.open(dir + QStringLiteral("/2TP_DATA.FDB"));
    // The fixed seed gives the same amounts on every fill. The values 0 to 2,000,000 thousandths
    // are 0 to 2000.000 with three decimals.
    std::mt19937 rng(20260305);
    std::uniform_int_distribution<int> thousandths(0, 2'000'000);
    std::vector<Report> reports;
    // All organisations, years and rows are inserted in this one transaction, which is committed
    // once at the end.
    Transaction tx(db);
    Statement insert(db, QStringLiteral(
        "insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS, GARBAGEONSTARTPERIOD, GARBAGEFORPERIOD, "
        "GARBAGEFROMOTHERORGTOTAL, GARBAGEFROMOTHERORGIMPORT, GARBAGEUSING, GARBAGEINACTIVE, GARBAGETOOTHERORGTOTAL, "
        "GARBAGETOOTHERORGTOUSING, GARBAGETOOTHERORGTOINACTIVE, GARBAGETOOTHERORGTOSTORAGE, GARBAGETOOTHERORGTOBURIAL, "
        "GARBAGEONOWNOBJECTSTOTAL, GARBAGEONOWNOBJECTSTOSTORAGE, GARBAGEONOWNOBJECTSTOBURIAL, GARBAGEONENDPERIOD) "
        "values (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"));
    for (int o = 0; o < orgs; ++o) {
        // The organisation id is taken from its generator before the insert, so that the year and
        // the rows can refer to it.
        const int org = db.scalar(QStringLiteral("select GEN_ID(GEN_ID_ORG, 1) from RDB$DATABASE")).toInt();
        db.exec(QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME, SNAME, INN, KPP, OKATO, ADDJ_INDEX, ADDRESS, "
                               "ADDJ_STREET) values (?, ?, ?, ?, '352501001', '19401000000', 160000, 'г. Вологда', 'ул. Мира')"),
                {org, QStringLiteral("ООО Организация %1").arg(o), QStringLiteral("Организация %1").arg(o),
                 innOf(QStringLiteral("3525%1").arg(o, 5, 10, QLatin1Char('0')))});
        const int year = db.scalar(QStringLiteral("select GEN_ID(GEN_ID_YEAR, 1) from RDB$DATABASE")).toInt();
        db.exec(QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\", OKATO, ADDJ_INDEX, ADDRESS, ADDJ_STREET, "
                               "ROSPRIR, OKVED, COMPILEDFORMPOST, COMPILEDFORMNAME, COMPILERPHONE, DOCUMENTDATE) values "
                               "(?, ?, 2025, '19401000000', 160001, 'г. Вологда', 'ул. Ленина', 'УРПН по Вологодской области', "
                               "'01.11', 'эколог', 'Петрова А. А.', '44-55-66', '2026-02-10')"),
                {year, org});
        reports.push_back({org, year});
        for (int r = 0; r < rows; ++r) {
            QVariantList v{org, year, QStringLiteral("Отход номер %1 с длинным наименованием по каталогу").arg(r),
                           QString::number(40000000000LL + r), 1 + r % 5};
            for (int g = 1; g <= kGraphCount; ++g)
                v << thousandths(rng) / 1000.0;
            // Index 8 is graph 4, because five fields come before graph 1 in v.
            v[8] = 0.0; // graph 4 never above graph 3
            insert.run(v);
        }
    }
    tx.commit();
    // The database is closed so that the cases can open the folder afresh through BaseOpener.
    db.close();
    return reports;
}

/// The rows of \a reports read as the packet reads them, and nothing more.
void rawRead(Database &db, const std::vector<Report> &reports)
{
    // Every column of each report's rows is selected, and every value is copied into a vector that
    // is then dropped. This is the baseline that the program's timings are compared with.
    for (const Report &r : reports) {
        QSqlQuery q = db.exec(QStringLiteral("select * from \"2TP\" where ID_Year=?"), {r.yearId});
        const int columns = q.record().count();
        std::vector<QVariant> values;
        while (q.next()) {
            for (int c = 0; c < columns; ++c)
                values.push_back(q.value(c));
        }
    }
}

/// The checks and the packet of every report, as "report export" runs them.
void exportAll(Database &db, const SupervisoryOfficeDirectory &offices, const std::vector<Report> &reports,
               const QString &out)
{
    ReportRepository report(db);
    PacketFileWriter packets(report, offices);
    for (const Report &r : reports) {
        // The facts read here are checked and then passed to write, so the check and the packet
        // work from the same facts.
        const ReportCheckFacts facts = report.checkFacts(r.orgId, r.yearId);
        // Any report that is not Ready stops the benchmark, because its export time would not be
        // comparable.
        if (checkReport(facts).state() != ReportState::Ready)
            qFatal("report not ready");
        const PacketWriteOutcome w = packets.write(r.orgId, r.yearId, out, kMoment, {}, &facts);
        if (w.status != PacketWriteOutcome::Status::Written)
            qFatal("packet not written: %s", qPrintable(w.reason));
    }
}

// The folder is filled once. Each run then times a raw read and the full export, and the line
// prints both medians and export ÷ raw.
void exportCase(QTextStream &out, const QString &label, int orgs, int rows, int runs)
{
    QTemporaryDir dir;
    const std::vector<Report> reports = fill(dir.path(), orgs, rows);
    TDM dm(dir.path());
    if (BaseOpener(dm).open().status != OpenResult::Status::Ok)
        qFatal("open failed");
    const SupervisoryOfficeDirectory offices;
    std::vector<double> raw;
    std::vector<double> exported;
    for (int i = 0; i < runs; ++i) {
        raw.push_back(timed([&] { rawRead(dm.ConnectionData, reports); }));
        // Each run writes into its own folder, so one run's packets never meet those of an earlier
        // run.
        const QString folder = dir.path() + QStringLiteral("/out%1").arg(i);
        exported.push_back(timed([&] { exportAll(dm.ConnectionData, offices, reports, folder); }));
    }
    const double r = median(raw);
    const double e = median(exported);
    out << label << ": raw read " << QString::number(r, 'f', 1) << " ms, export " << QString::number(e, 'f', 1)
        << " ms (" << QString::number(e / r, 'f', 2) << "× the raw read)\n";
    out.flush();
}

/// The packet as the window writes it (rows read afresh), program beside raw.
void packetCase(QTextStream &out, int rows, int runs)
{
    QTemporaryDir dir;
    const std::vector<Report> reports = fill(dir.path(), 1, rows);
    TDM dm(dir.path());
    if (BaseOpener(dm).open().status != OpenResult::Status::Ok)
        qFatal("open failed");
    const SupervisoryOfficeDirectory offices;
    std::vector<double> raw;
    std::vector<double> written;
    double added = 0;
    for (int i = 0; i < runs; ++i) {
        const QString folder = dir.path() + QStringLiteral("/packet%1").arg(i);
        // The peak is reset and the current size read just before the write, so that VmHWM
        // afterwards shows the peak reached while writing.
        resetPeakMemory();
        const double before = statusMiB("VmRSS");
        written.push_back(timed([&] {
            const PacketWriteOutcome w = writeReportPacketFile(dm.ConnectionData, offices, reports[0].orgId,
                                                               reports[0].yearId, folder, kMoment);
            // The write must report the row count that was filled. Otherwise the timing would
            // cover less work.
            if (w.status != PacketWriteOutcome::Status::Written || w.rows != rows)
                qFatal("packet not written (status %d, %d rows): %s", int(w.status), w.rows, qPrintable(w.reason));
        }));
        // For example, 80 MiB before and a 95 MiB peak give 15 MiB. The largest value over the
        // runs is kept.
        added = std::max(added, statusMiB("VmHWM") - before);
        raw.push_back(timed([&] { rawRead(dm.ConnectionData, reports); }));
    }
    const double r = median(raw);
    const double p = median(written);
    out << "packet of one year of " << rows << " rows, read afresh:\n"
        << QStringLiteral("action").leftJustified(36) << QStringLiteral("program ms").rightJustified(11)
        << QStringLiteral("raw ms").rightJustified(10) << QStringLiteral("ratio").rightJustified(8) << "\n"
        << QStringLiteral("write the XML packet").leftJustified(36) << QString::number(p, 'f', 2).rightJustified(11)
        << QString::number(r, 'f', 2).rightJustified(10) << QString::number(p / r, 'f', 2).rightJustified(8) << "\n"
        << "(raw: the same rows selected and fetched on the same connection)\n"
        << "memory added while writing (peak over the size before): " << QString::number(added, 'f', 1)
        << " MiB; peak of the process: " << QString::number(statusMiB("VmHWM"), 'f', 1) << " MiB\n\n";
    out.flush();
}

// One packet is written from a filled source folder. Each run then imports it into a newly
// created, empty database, and the prepare and import steps are timed together.
void importCase(QTextStream &out, int rows, int runs)
{
    QTemporaryDir source;
    const std::vector<Report> reports = fill(source.path(), 1, rows);
    QString packet;
    {
        // The source module is scoped so that it is closed before the imports begin. Only the
        // packet's path outlives it.
        TDM dm(source.path());
        if (BaseOpener(dm).open().status != OpenResult::Status::Ok)
            qFatal("open failed");
        const PacketWriteOutcome w = writeReportPacketFile(dm.ConnectionData, SupervisoryOfficeDirectory(),
                                                           reports[0].orgId, reports[0].yearId,
                                                           source.path() + QStringLiteral("/out"), kMoment);
        packet = w.path;
    }
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        QTemporaryDir target;
        // A new temporary folder with fresh databases for each run means every import meets an
        // empty database.
        createDatabaseFromScript(target.path() + QStringLiteral("/2TP_DATA.FDB"), QStringLiteral(NORVA_SOURCE_DIR "/db/work.sql"));
        createDatabaseFromScript(target.path() + QStringLiteral("/2TP_SERVICE.FDB"), QStringLiteral(NORVA_SOURCE_DIR "/db/service.sql"));
        TDM dm(target.path());
        if (BaseOpener(dm).open().status != OpenResult::Status::Ok)
            qFatal("open failed");
        const SupervisoryOfficeDirectory offices;
        PacketImporter importer(dm.ConnectionData, offices);
        times.push_back(timed([&] {
            const PacketFileResult r = importer.import(importer.prepare(packet), false);
            // The import must succeed with exactly the number of rows that were filled.
            if (!r.imported || r.result.rows != rows)
                qFatal("import failed: %s", qPrintable(r.error));
        }));
    }
    out << "import of a " << rows << "-row packet into an empty database: " << QString::number(median(times), 'f', 1)
        << " ms\n";
    out.flush();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir lock;
    // A private lock folder is used unless the caller set FIREBIRD_LOCK. It is set before the
    // embedded engine is prepared.
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    prepareEmbeddedEngine();
    // A runs argument that is not a number, or is zero or less, becomes 1.
    const int runs = argc > 1 ? std::max(1, atoi(argv[1])) : 5;
    QTextStream out(stdout);
    out << "bench_report: medians of " << runs << " runs\n";
    // BENCH_ROWS below 1 becomes 1, and an unset BENCH_ROWS gives 1000. This value sizes only the
    // packet case; the other cases have fixed sizes.
    const int rows = qEnvironmentVariableIsEmpty("BENCH_ROWS") ? 1000 : std::max(1, qEnvironmentVariableIntValue("BENCH_ROWS"));
    const QString only = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    // An empty case name runs every case, and a name that matches none runs nothing.
    const auto wanted = [&only](const char *name) { return only.isEmpty() || only == QLatin1String(name); };
    if (wanted("packet"))
        packetCase(out, rows, runs);
    if (wanted("year"))
        exportCase(out, QStringLiteral("one year of 2,000 rows"), 1, 2000, runs);
    if (wanted("orgs"))
        exportCase(out, QStringLiteral("40 organisations × 200 rows"), 40, 200, runs);
    if (wanted("import"))
        importCase(out, 2000, runs);
    return 0;
}
