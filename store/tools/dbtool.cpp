// norva-dbtool: creates the databases that ship beside the executable.
//
//   norva-dbtool create-work <out.fdb>
//   norva-dbtool build-service --catalogs <dir> [--okato-rosstat <file.csv>]
//                              [--fkko-register <file.csv|file.xlsx>] [--okogu <file.tsv>]
//                              [--spr-version <a.b.c.d>] [--new] <out.fdb>
//   norva-dbtool create --script <file.sql> <out.fdb>

#include "store/catalogbuild/catalogerror.h"
#include "store/catalogbuild/servicebuilder.h"
#include "store/database.h"
#include "store/dberror.h"
#include "store/dbscript.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QTextStream>

#include <exception>

namespace {

// Printed by usage() below the specific problem.
const char usageText[] =
    "Использование:\n"
    "  norva-dbtool create-work <файл.fdb>\n"
    "      создать рабочую базу данных (существующий файл не изменяется)\n"
    "  norva-dbtool build-service --catalogs <папка> [--okato-rosstat <файл.csv>]\n"
    "                             [--fkko-register <файл.csv|файл.xlsx>] [--okogu <файл.tsv>]\n"
    "                             [--spr-version <a.b.c.d>] [--new] <файл.fdb>\n"
    "      собрать сервисную базу данных из каталогов; ОКАТО, ФККО и ОКОГУ можно взять\n"
    "      из отдельных файлов: ОКАТО Росстата, перечня ФККО (CSV или XLSX), ОКОГУ;\n"
    "      с --new записать <файл.fdb>.new\n"
    "  norva-dbtool create --script <файл.sql> <файл.fdb>\n"
    "      создать базу данных по сценарию\n";

// Function-local statics, created on first use and shared by every later call.
QTextStream &out()
{
    static QTextStream s(stdout);
    return s;
}

QTextStream &err()
{
    static QTextStream s(stderr);
    return s;
}

// Exit code 2 marks a command-line mistake, apart from 1, which main() returns when the work
// itself throws. The flush makes the text reach stderr before the program exits.
int usage(const QString &problem)
{
    err() << problem << "\n\n" << QString::fromUtf8(usageText);
    err().flush();
    return 2;
}

// options maps a valued option to its value; flags holds the other "--" words; positional holds
// everything else.
struct Arguments
{
    QString command;
    QHash<QString, QString> options;
    QStringList flags;
    QStringList positional;
};

/// Options that take a value; everything else starting with -- is a flag.
Arguments parse(const QStringList &args, QString *problem)
{
    // These options consume the next argument. For "build-service --catalogs cat --new out.fdb"
    // the result is options {--catalogs: cat}, flags [--new] and positional [out.fdb].
    static const QStringList valued = {QStringLiteral("--catalogs"), QStringLiteral("--okato-rosstat"),
                                       QStringLiteral("--fkko-register"), QStringLiteral("--okogu"),
                                       QStringLiteral("--spr-version"), QStringLiteral("--script")};
    Arguments a;
    // args[0] is the program itself, so at least two entries are needed for a command.
    if (args.size() < 2) {
        *problem = QStringLiteral("Не указана команда.");
        return a;
    }
    a.command = args.at(1);
    for (int i = 2; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        if (valued.contains(arg)) {
            if (i + 1 >= args.size()) {
                *problem = QStringLiteral("Не указано значение параметра %1.").arg(arg);
                return a;
            }
            // The next argument is taken even when it starts with "--". A repeated option keeps
            // its last value, since insert replaces.
            a.options.insert(arg, args.at(++i));
        } else if (arg.startsWith(QLatin1String("--"))) {
            // Unknown flags are collected here too; main() rejects them later.
            a.flags << arg;
        } else {
            a.positional << arg;
        }
    }
    return a;
}

QString absolute(const QString &path)
{
    return QFileInfo(path).absoluteFilePath();
}

int createWork(const Arguments &a)
{
    // main() has already checked that there is exactly one positional argument.
    const QString path = absolute(a.positional.at(0));
    // An existing file counts as success with exit code 0, so repeated runs leave the database as
    // it is.
    if (QFileInfo::exists(path)) {
        out() << "Рабочая база данных уже существует и оставлена без изменений: "
              << QDir::toNativeSeparators(path) << "\n";
        return 0;
    }
    // The schema script comes from the program's Qt resources.
    norva::createDatabaseFromScript(path, QStringLiteral(":/db/work.sql"));
    out() << "Создана рабочая база данных: " << QDir::toNativeSeparators(path) << "\n";
    return 0;
}

int buildService(const Arguments &a)
{
    const QString catalogs = a.options.value(QStringLiteral("--catalogs"));
    if (catalogs.isEmpty())
        return usage(QStringLiteral("Не указана папка каталогов (--catalogs)."));
    QString path = absolute(a.positional.at(0));
    // For example, "out.fdb" becomes "out.fdb.new".
    if (a.flags.contains(QStringLiteral("--new")))
        path += QStringLiteral(".new");

    norva::ServiceBuilder builder(norva::ServiceBuilder::builtInScript(), absolute(catalogs));
    const QString rosstat = a.options.value(QStringLiteral("--okato-rosstat"));
    // An empty value means the option was absent, and the builder keeps its own source.
    if (!rosstat.isEmpty())
        builder.setRosstatOkato(absolute(rosstat));
    const QString fkkoRegister = a.options.value(QStringLiteral("--fkko-register"));
    if (!fkkoRegister.isEmpty())
        builder.setFkkoRegister(absolute(fkkoRegister));
    const QString okogu = a.options.value(QStringLiteral("--okogu"));
    if (!okogu.isEmpty())
        builder.setOkoguFile(absolute(okogu));
    const QString version = a.options.value(QStringLiteral("--spr-version"));
    if (!version.isEmpty())
        builder.setSprVersion(version);

    // Failures here throw and are reported by main().
    const norva::ServiceBuildResult r = builder.build(path);
    out() << "Собрана сервисная база данных: " << QDir::toNativeSeparators(path) << "\n"
          << "  ФККО: " << r.fkko << ", ОКАТО: " << r.okato << ", ОКОГУ: " << r.okogu
          << ", версия справочников: " << r.sprVersion << "\n";
    return 0;
}

int createFromScript(const Arguments &a)
{
    const QString script = a.options.value(QStringLiteral("--script"));
    if (script.isEmpty())
        return usage(QStringLiteral("Не указан файл сценария (--script)."));
    const QString path = absolute(a.positional.at(0));
    norva::createDatabaseFromScript(path, absolute(script));
    out() << "Создана база данных: " << QDir::toNativeSeparators(path) << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    // Runs before any command touches a database.
    norva::prepareEmbeddedEngine();

    QString problem;
    const Arguments a = parse(app.arguments(), &problem);
    if (!problem.isEmpty())
        return usage(problem);

    // The checks run in order: command, flags, then the count of positional arguments. So the
    // first mistake found is the one reported.
    static const QStringList known = {QStringLiteral("create-work"), QStringLiteral("build-service"),
                                      QStringLiteral("create")};
    if (!known.contains(a.command))
        return usage(QStringLiteral("Неизвестная команда: %1").arg(a.command));
    // Only build-service accepts a flag, namely --new.
    const QStringList allowedFlags = a.command == QLatin1String("build-service")
                                         ? QStringList{QStringLiteral("--new")}
                                         : QStringList{};
    for (const QString &flag : a.flags)
        if (!allowedFlags.contains(flag))
            return usage(QStringLiteral("Неизвестный параметр: %1").arg(flag));
    if (a.positional.size() != 1)
        return usage(QStringLiteral("Укажите один файл базы данных."));

    // Each command returns its own exit code. Each handler below writes a prefixed message and
    // falls through to exit code 1.
    try {
        if (a.command == QLatin1String("create-work"))
            return createWork(a);
        if (a.command == QLatin1String("build-service"))
            return buildService(a);
        return createFromScript(a);
    } catch (const norva::CatalogError &e) {
        err() << "Ошибка: " << e.message() << "\n";
    } catch (const norva::DbError &e) {
        err() << "Ошибка базы данных: " << e.message() << "\n";
    } catch (const std::exception &e) {
        err() << "Ошибка: " << QString::fromUtf8(e.what()) << "\n";
    }
    return 1;
}
