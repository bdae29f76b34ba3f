// Building a service database with a full-size OKATO file in the Rosstat
// format (180,000 rows, written here), against the raw bulk insert of the same
// rows: one prepared statement, one transaction, the values already in memory.
// Each run is a child process of its own, so that its peak memory is its own.
//
//   bench_catalog [runs]      (BENCH_OKATO_ROWS overrides the 180,000 rows)

#include "bench/support/benchtools.h"
#include "store/catalogbuild/rosstatokatoreader.h"
#include "store/catalogbuild/servicebuilder.h"
#include "store/database.h"
#include "store/dbscript.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTextStream>

#include <sys/resource.h>

#include <algorithm>
#include <vector>

using namespace norva;
using norva::bench::median;

namespace {

// Writes a generated classifier file once, then starts this same program again as a child process
// for every measurement, running the program's build and a bare bulk insert of the same rows in
// each round. Each child prints its wall time, processor time and peak resident size on one line,
// which the parent parses in that order and reduces to medians and ratios. Every child reads the
// same okato.csv in the parent's temporary folder and writes its own database file there, named
// after its mode.
const QString kSource = QStringLiteral(NORVA_SOURCE_DIR);

/// User and system time of this process so far: less disturbed than the clock
/// on a shared machine.
double cpuMilliseconds()
{
    // User and system parts are summed, so time spent in system calls counts too; for example 2 s
    // plus 500,000 µs of user time and no system time give 2000 + 500 = 2500 ms.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3
           + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
}

// ru_maxrss is the process's highest resident size in kilobytes on Linux, so dividing by 1024
// gives megabytes; read at the end of a child, it covers all that child did, including reading the
// file before the timed part.
double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

// Encodes to a single-byte Cyrillic code page: ASCII stays as it is, the 64 letters from А to я
// map in order onto 0xC0 to 0xFF (А gives 0xC0, я gives 0xFF), and any other character, Ё and ё
// included, becomes '?'.
QByteArray cp1251(const QString &text)
{
    QByteArray out;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        out += u < 0x80 ? char(u) : (u >= 0x0410 && u <= 0x044F) ? char(0xC0 + (u - 0x0410)) : '?';
    }
    return out;
}

/// Regions, districts, village councils and settlements in the official layout.
void writeRosstatFile(const QString &path, int rows)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(path));
    // The header names the twelve columns; data rows follow with CRLF endings, every field quoted
    // and separated by semicolons.
    file.write("Ter;Kod1;Kod2;Kod3;Razdel;Name1;Centrum;NomDescr;NomAkt;Status;DateUtv;DateVved\r\n");
    int written = 0;
    // Codes are zero-padded, the region to two digits and the three lower levels to three; the
    // last two arguments fill name and centre in one arg call, and the trailing fields stay empty
    // apart from a status of 0.
    auto line = [&](int ter, int k1, int k2, int k3, int razdel, const QString &name, const QString &centre) {
        file.write(cp1251(QStringLiteral("\"%1\";\"%2\";\"%3\";\"%4\";\"%5\";\"%6\";\"%7\";\"\";\"\";\"0\";\"\";\"\"\r\n")
                              .arg(ter, 2, 10, QLatin1Char('0'))
                              .arg(k1, 3, 10, QLatin1Char('0'))
                              .arg(k2, 3, 10, QLatin1Char('0'))
                              .arg(k3, 3, 10, QLatin1Char('0'))
                              .arg(razdel)
                              .arg(name, centre)));
        ++written;
    };
    // Every loop also tests written < rows, so the file stops at exactly rows data lines, or at 99
    // × 35,740 if more are asked. One region holds 1 + 99 × (1 + 40 × (1 + 8)) = 35,740 rows, so
    // the default 180,000 fill five regions (178,700) and 1,300 rows of the sixth; zero rows leave
    // only the header.
    for (int ter = 1; written < rows && ter <= 99; ++ter) {
        line(ter, 0, 0, 0, 1, QStringLiteral("Область номер %1").arg(ter), QStringLiteral("г Центр"));
        for (int d = 201; written < rows && d <= 299; ++d) {
            line(ter, d, 0, 0, 1, QStringLiteral("Район номер %1").arg(d), QStringLiteral("с Районное"));
            for (int c = 801; written < rows && c <= 840; ++c) {
                line(ter, d, c, 0, 1, QStringLiteral("Сельсовет номер %1").arg(c), QStringLiteral("п Центральный"));
                // Settlements carry section 2 and no centre; regions, districts and councils carry
                // section 1.
                for (int s = 1; written < rows && s <= 8; ++s)
                    line(ter, d, c, s, 2, QStringLiteral("деревня Населенный пункт %1").arg(s), QString());
            }
        }
    }
}

/// What the child measures: "program" builds through ServiceBuilder, "raw"
/// reads the rows whole into memory first, then times only the bulk insert.
int child(const QString &mode, const QString &dir)
{
    prepareEmbeddedEngine();
    const QString okato = dir + QStringLiteral("/okato.csv");
    const QString output = dir + QStringLiteral("/") + mode + QStringLiteral(".fdb");
    // Every round reuses the same output name, so the previous child's database is removed first.
    QFile::remove(output);
    double ms = 0;
    double cpu = 0;
    // Program mode times the builder's whole run, reading and parsing the file included.
    if (mode == QLatin1String("program")) {
        QElapsedTimer t;
        t.start();
        const double cpu0 = cpuMilliseconds();
        ServiceBuilder builder(kSource + QStringLiteral("/db/service.sql"), kSource + QStringLiteral("/db/catalogs"));
        builder.setRosstatOkato(okato);
        builder.build(output);
        ms = t.nsecsElapsed() / 1e6;
        cpu = cpuMilliseconds() - cpu0;
    } else {
        // Raw mode parses the file before any timer starts, so only the insert itself is measured.
        const QVector<OkatoEntry> rows = RosstatOkatoReader::read(okato);
        createDatabaseFromScript(output, kSource + QStringLiteral("/db/service.sql"), [&](Database &db) {
            QElapsedTimer t;
            t.start();
            const double cpu0 = cpuMilliseconds();
            Transaction tr(db);
            {
                // The statement lives in its own block, so it is destroyed before the transaction
                // is committed.
                Statement insert(db, QStringLiteral(
                    "insert into OKATO (CODE, RAZDEL, NAME, TYPE, PLACE) values (?, ?, ?, ?, ?)"));
                for (const OkatoEntry &e : rows)
                    insert.run({e.code, e.razdel, e.name, e.type, e.place});
            }
            tr.commit();
            ms = t.nsecsElapsed() / 1e6;
            cpu = cpuMilliseconds() - cpu0;
        });
    }
    // One line of three space-separated numbers, wall milliseconds, processor milliseconds and
    // peak megabytes; the parent requires exactly three fields.
    QTextStream(stdout) << ms << ' ' << cpu << ' ' << peakMegabytes() << '\n';
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // The lock folder lives until main returns and is used only when FIREBIRD_LOCK is not already
    // set; children started by QProcess inherit this environment, so they share the same folder.
    QTemporaryDir lock;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    const QStringList args = app.arguments();
    // Exactly three arguments after the program's name, the first being --child, make this process
    // a single measurement.
    if (args.size() == 4 && args.at(1) == QLatin1String("--child"))
        return child(args.at(2), args.at(3));

    // Defaults to five rounds; a first argument that is not a number gives 0.
    const int runs = args.size() > 1 ? args.at(1).toInt() : 5;
    const int rows = qEnvironmentVariableIsSet("BENCH_OKATO_ROWS") ? qEnvironmentVariableIntValue("BENCH_OKATO_ROWS")
                                                                   : 180000;
    QTextStream out(stdout);
    QTemporaryDir dir;
    writeRosstatFile(dir.filePath(QStringLiteral("okato.csv")), rows);

    std::vector<double> programMs, rawMs, programCpu, rawCpu, programMb, rawMb;
    for (int i = 0; i < runs; ++i) {
        // Both modes run in every round, one right after the other, so slow spells on the machine
        // touch both series alike.
        for (const QString &mode : {QStringLiteral("program"), QStringLiteral("raw")}) {
            QProcess p;
            p.start(app.applicationFilePath(), {QStringLiteral("--child"), mode, dir.path()});
            // Waits with no time limit.
            p.waitForFinished(-1);
            const QStringList v = QString::fromLatin1(p.readAllStandardOutput()).split(QLatin1Char(' '));
            if (p.exitCode() != 0 || v.size() != 3)
                qFatal("%s run failed: %s", qPrintable(mode), p.readAllStandardError().constData());
            (mode == QLatin1String("program") ? programMs : rawMs).push_back(v.at(0).toDouble());
            (mode == QLatin1String("program") ? programCpu : rawCpu).push_back(v.at(1).toDouble());
            (mode == QLatin1String("program") ? programMb : rawMb).push_back(v.at(2).toDouble());
        }
    }
    // A ratio above 1 means the program's build is slower than the bare insert.
    const double p = median(programMs), r = median(rawMs);
    const double pc = median(programCpu), rc = median(rawCpu);
    out << "service database with " << rows << " OKATO rows in the Rosstat format, runs: " << runs << "\n"
        << "  build (program, file to database): median " << QString::number(p, 'f', 0) << " ms, peak "
        << QString::number(median(programMb), 'f', 1) << " MB, processor " << QString::number(pc, 'f', 0)
        << " ms\n"
        << "  raw bulk insert of the same rows:  median " << QString::number(r, 'f', 0) << " ms, peak "
        << QString::number(median(rawMb), 'f', 1) << " MB, processor " << QString::number(rc, 'f', 0)
        << " ms\n"
        << "  ratio: " << QString::number(p / r, 'f', 2) << " (processor time " << QString::number(pc / rc, 'f', 2)
        << ")\n";
    return 0;
}
