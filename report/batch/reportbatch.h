#pragma once

#include "store/workconnection.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QTextStream;

namespace norva {

class TDM;

/// The "report" commands of the program, parsed.
struct ReportBatchOptions
{
    enum class Command { Help, Check, Export, Import, Print };
    Command command = Command::Help;
    QString dataDir;                 ///< empty: the program's own folder
    WorkConnection server;           ///< --server; no host: as settings.ini of the data folder says
    QString user;                    ///< --user; empty: ISC_USER of the environment
    bool all = false;
    QString inn;
    QString kpp;                     ///< with inn only
    std::optional<int> year;
    bool acceptWarnings = false;     ///< export
    QString outDir;                  ///< export; empty: "Отчеты" in the data folder
    std::optional<QDateTime> at;     ///< export, print; none: the current time
    QString format;                  ///< print: "xlsx" or "pdf"
    bool replace = false;            ///< import
    bool json = false;
    QStringList files;               ///< import
};

/// Exit statuses of the report commands.
enum ReportExit { kExitDone = 0, kExitNotAll = 1, kExitFailure = 2 };

/// The usage text ("--help").
extern const QString kReportUsage;

/// True when \a args (the program's arguments without its own name) ask for
/// the command line: "report ..." or "--help".
bool isReportCommandLine(const QStringList &args);

/// Parses the program's arguments (without its own name); an error text in
/// the user's words when they make no command.
std::optional<ReportBatchOptions> parseReportArguments(const QStringList &args, QString *error);

/// Opens the databases of a data module as the program does at start-up; an
/// empty text on success, otherwise what went wrong in the user's words.
using DatabaseOpener = std::function<QString(TDM &)>;

/// Runs the command line: parses \a args, chooses the work database (the
/// server of --server or of settings.ini, signed in as --user or ISC_USER
/// with the password of ISC_PASSWORD or asked on the terminal; else the
/// file in the data folder), opens the databases through \a open, runs the command and prints its results to \a out (errors to
/// \a err). Returns the exit status.
int runReportCommand(const QStringList &args, QTextStream &out, QTextStream &err, const DatabaseOpener &open);

} // namespace norva
