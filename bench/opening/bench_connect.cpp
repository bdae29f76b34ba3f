// Opening the databases: the program's own opening (swap check, upgrade probe,
// registry writes, table checks, organisation list) against the raw cost of
// opening both files and running the same statements, on the full catalogues.
//
//   bench_connect [runs]      (FIREBIRD_LOCK is set to a private folder)

#include "bench/support/benchtools.h"
#include "store/catalogbuild/servicebuilder.h"
#include "store/dbscript.h"
#include "store/opener.h"
#include "store/tdm.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <vector>

using namespace norva;
using norva::bench::median;

namespace {

void drain(QSqlQuery q)
{
    while (q.next()) {
    }
}

// The statements the program's opening runs, on plain connections: the
// upgrade probe reads the work file's version twice, the registry records the
// executable's and the catalogue's versions, the tables are listed, then the
// organisations and the (empty) waste list.
void rawOpening(const QString &dir)
{
    Database work(QStringLiteral("raw-work"));
    Database service(QStringLiteral("raw-service"));
    work.open(dir + QStringLiteral("/2TP_DATA.FDB"));
    service.open(dir + QStringLiteral("/2TP_SERVICE.FDB"));
    for (int i = 0; i < 2; ++i)
        drain(work.exec(QStringLiteral("select version from files where filename = ?"), {QStringLiteral("2TP_DATA.FDB")}));
    const auto record = [&work](const QString &sql, const QString &file, const QString &version) {
        QVariant id;
        {
            QSqlQuery q = work.exec(sql, {file});
            if (q.next())
                id = q.value(0);
        }
        if (id.isValid())
            work.exec(QStringLiteral("update FILES set VERSION = ? where \"_ID_FILE\" = ?"), {version, id});
    };
    record(QStringLiteral("select \"_ID_FILE\" from FILES where upper(FILENAME) = upper(?) "
                          "and ( (upper(FILEPATH) is null) OR (FILEPATH  = '') )"),
           BaseOpener::kExecutableName, BaseOpener::executableVersion());
    QSqlQuery catalogue = service.exec(QStringLiteral("select * from SERVICE_TABLE"));
    const QString version = catalogue.next() ? textOf(catalogue.value(QStringLiteral("SPR_VERSION"))).trimmed() : QString();
    catalogue = QSqlQuery();
    record(QStringLiteral("select \"_ID_FILE\" from FILES where upper(FILENAME) = upper(?)"), TDM::kServiceFile, version);
    work.userTables();
    service.userTables();
    drain(work.exec(QStringLiteral("select *  from Organizations order by \"_ID_ORG\" ASC")));
    drain(work.exec(QStringLiteral("select * from GARBAGE where ID_ORG = ?"), {-1}));
}

void programOpening(const QString &dir)
{
    TDM dm(dir);
    const OpenResult r = BaseOpener(dm).open();
    if (r.status != OpenResult::Status::Ok)
        qFatal("opening failed: %s", qPrintable(r.cause));
    dm.openOrgList();
    dm.DataSetGarb.open(-1);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir lock;
    if (qEnvironmentVariableIsEmpty("FIREBIRD_LOCK"))
        qputenv("FIREBIRD_LOCK", QFile::encodeName(lock.path()));
    const int runs = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 30;
    QTextStream out(stdout);

    QTemporaryDir dir;
    const QString src = QStringLiteral(NORVA_SOURCE_DIR);
    createDatabaseFromScript(dir.path() + QStringLiteral("/2TP_DATA.FDB"), src + QStringLiteral("/db/work.sql"));
    ServiceBuilder(src + QStringLiteral("/db/service.sql"), src + QStringLiteral("/db/catalogs"))
        .build(dir.path() + QStringLiteral("/2TP_SERVICE.FDB"));
    {
        Database db(QStringLiteral("seed"));
        db.open(dir.path() + QStringLiteral("/2TP_DATA.FDB"));
        for (int i = 0; i < 50; ++i)
            db.exec(QStringLiteral("insert into Organizations (Name) values (?)"),
                    {QStringLiteral("Организация %1").arg(i)});
    }

    std::vector<double> program, raw;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        programOpening(dir.path());
        program.push_back(t.nsecsElapsed() / 1e6);
        t.restart();
        rawOpening(dir.path());
        raw.push_back(t.nsecsElapsed() / 1e6);
    }
    const double p = median(program), r = median(raw);
    out << "runs: " << runs << "\n"
        << "connectToBase (program): median " << QString::number(p, 'f', 2) << " ms\n"
        << "raw open + same statements: median " << QString::number(r, 'f', 2) << " ms\n"
        << "ratio: " << QString::number(p / r, 'f', 2) << "\n";
    return 0;
}
