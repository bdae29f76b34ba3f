/*
 * Serves the windowless command line. It decodes the arguments and creates a core or GUI
 * application object depending on the command. It then points the data module at the program's
 * folders and hands the arguments to runReportCommand, together with a callback that opens the
 * databases and turns the outcome into text. openResultText maps each opening status to the
 * start-up message and returns an empty string only for success.
 */
#include "app/commandline.h"

#include "app/datafolders.h"
#include "app/openmessages.h"
#include "report/batch/reportbatch.h"
#include "store/opener.h"
#include "store/tdm.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QTextStream>

#include <cstdio>
#include <memory>

namespace norva {

QStringList programArguments(int argc, char **argv)
{
    QStringList args;
    // Starts at 1 to drop the program's own name; each argument is decoded with the local 8-bit
    // encoding.
    for (int i = 1; i < argc; ++i)
        args << QString::fromLocal8Bit(argv[i]);
    return args;
}

QString openResultText(const OpenResult &r)
{
    switch (r.status) {
    case OpenResult::Status::Ok:
        return QString();
    case OpenResult::Status::ConnectFailed:
        return kNotConnected + QLatin1Char('\n') + openFailureText(r);
    case OpenResult::Status::UpgradeCopyFailed:
        return QStringLiteral("Не удалось сохранить копию рабочей базы данных «%1» перед обновлением ее "
                              "структуры. Обновление не выполнено.\n%2")
            .arg(r.upgradeCopy, r.cause);
    case OpenResult::Status::UpgradeFailed:
        // The kept copy is mentioned only when one was made; otherwise the bare cause is returned.
        if (!r.upgradeCopy.isEmpty())
            return QStringLiteral("Не удалось обновить структуру рабочей базы данных. Копия базы данных до "
                                  "обновления сохранена как «%1».\n%2")
                .arg(r.upgradeCopy, r.cause);
        return r.cause;
    case OpenResult::Status::UpgradeBusy:
        return r.cause.isEmpty() ? kUpgradeBusy : kUpgradeBusy + QLatin1Char('\n') + r.cause;
    case OpenResult::Status::RegistryFailed:
    case OpenResult::Status::CheckFailed:
        return r.cause;
    case OpenResult::Status::NotConnected:
        return kNotConnected;
    case OpenResult::Status::WorkTableMissing:
        return QStringLiteral("В рабочей базе данных отсутствует одна или несколько необходимых таблиц.");
    case OpenResult::Status::ServiceTableMissing:
        return QStringLiteral("В сервисной базе данных отсутствует одна или несколько необходимых таблиц.");
    }
    // Reached only for a status value outside the cases listed above.
    return kNotConnected;
}

int runCommandLine(int argc, char **argv)
{
    // No QApplication: the commands need no display. The printed form needs
    // fonts, so "print" runs a QGuiApplication, on no screen unless told.
    const QStringList args = programArguments(argc, argv);
    std::unique_ptr<QCoreApplication> app;
    // value(1) is the second argument and gives an empty string when there is none, so a short
    // command line gets the core application.
    if (args.value(1) == QLatin1String("print")) {
        // A platform set explicitly in the environment is left as it is; only an unset one becomes
        // offscreen.
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        app = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        app = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("Norvalink. 2-ТП (отходы)"));
    // Runs after the application object exists, because the folder choice reads the application's
    // directory and data location.
    useProgramDataFolders();
    QTextStream out(stdout);
    QTextStream err(stderr);
    return runReportCommand(args, out, err, [](TDM &dm) {
        // Logging is turned off before the databases are opened for the command.
        dm.log.setEnabled(false);
        return openResultText(BaseOpener(dm).open());
    });
}

} // namespace norva
