/*
 * Runs the command-line report commands. runReportCommand parses the arguments into
 * ReportBatchOptions, points the TDM at a server database when one is configured, opens it through
 * the given opener, and hands off to Batch. Batch dispatches on the command: check, export and
 * print first pick their targets (organisation and year pairs) through select(), while import
 * walks the file list. Each command builds one JSON object per report or file. Without --json it
 * prints a line per item as it goes; with --json it prints a single document at the end through
 * finish().
 */
#include "report/batch/reportbatch.h"

#include "report/batch/packetexport.h"
#include "report/batch/packetimporter.h"
#include "report/batch/paperexport.h"
#include "report/core/packetvalues.h"
#include "report/core/reportchecks.h"
#include "report/core/supervisoryoffice.h"
#include "store/dberror.h"
#include "store/reportrepository.h"
#include "store/tdm.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>

#include <algorithm>

#include <termios.h>
#include <unistd.h>

namespace norva {

// Printed unchanged for --help. The options and commands listed here are the ones
// parseReportArguments accepts, so the two must be kept in step when either changes.
const QString kReportUsage = QStringLiteral(
    "Использование:\n"
    "  norvalink-2tp report check  [--data DIR] (--all | --inn INN [--kpp KPP]) [--year YEAR]\n"
    "  norvalink-2tp report export [--data DIR] (--all | --inn INN [--kpp KPP]) [--year YEAR]\n"
    "                              [--accept-warnings] [--out DIR] [--at \"dd.mm.yyyy hh:mm:ss\"]\n"
    "  norvalink-2tp report print  [--data DIR] (--all | --inn INN [--kpp KPP]) [--year YEAR]\n"
    "                              --format xlsx|pdf [--accept-warnings] [--out DIR] [--at \"dd.mm.yyyy hh:mm:ss\"]\n"
    "  norvalink-2tp report import [--data DIR] [--replace] FILE...\n"
    "  к каждой команде можно добавить [--server СЕРВЕР[:ПОРТ]:ПУТЬ] [--user ИМЯ]\n"
    "  norvalink-2tp --help | report --help\n"
    "\n"
    "  check     проверить отчеты перед формированием\n"
    "  export    сформировать XML отчеты, готовые к выгрузке\n"
    "  print     сформировать отчеты для печати: книга Excel (xlsx) или PDF\n"
    "  import    загрузить XML отчеты в базу данных\n"
    "\n"
    "  --data DIR         папка с файлами 2TP_DATA.FDB и 2TP_SERVICE.FDB (по умолчанию папка данных программы)\n"
    "  --server S:P:PATH  рабочая база данных на сервере Firebird (по умолчанию как в settings.ini)\n"
    "  --user NAME        пользователь сервера (по умолчанию ISC_USER); пароль берется из\n"
    "                     переменной окружения ISC_PASSWORD или спрашивается\n"
    "  --all              все организации\n"
    "  --inn INN          организация с этим ИНН\n"
    "  --kpp KPP          и этим КПП (когда ИНН есть у нескольких организаций)\n"
    "  --year YEAR        один отчетный год (по умолчанию все годы организаций)\n"
    "  --accept-warnings  формировать и отчеты с предупреждениями\n"
    "  --out DIR          папка для отчетов (по умолчанию «Отчеты» в папке с данными)\n"
    "  --at MOMENT        дата и время формирования вместо текущих\n"
    "  --format FORMAT    print: xlsx или pdf\n"
    "  --replace          заменять уже заполненную годовую таблицу\n"
    "  --json             результаты одним документом JSON\n"
    "\n"
    "Код завершения: 0 — все отчеты готовы (сформированы, загружены); 1 — есть заблокированные,\n"
    "не подтвержденные или не загруженные; 2 — ошибка в командной строке, организация или год\n"
    "не найдены, база данных не открывается.\n");

namespace {

// Written to the error stream after every command-line error, so the user can find the usage text.
const QString kHelpHint = QStringLiteral("Справка: norvalink-2tp report --help");

/// One report of a run: an organisation and one of its years.
struct Target
{
    // orgId and yearId are the database keys passed to the repository and the writers; inn, kpp
    // and year serve only for display and the JSON output.
    int orgId = 0;
    QString inn;
    QString kpp;
    int yearId = 0;
    int year = 0;

    // Prefix of every printed line for this report: the INN-KPP folder name, a space, then the
    // year.
    QString title() const { return innKppFolderName(inn, kpp) + QLatin1Char(' ') + QString::number(year); }
};

// Machine-readable state for the JSON "state" field; stateText below gives the Russian wording for
// text output. The empty fallback is reached only if the enum holds a value outside the three
// cases.
QString stateName(ReportState s)
{
    switch (s) {
    case ReportState::Ready: return QStringLiteral("ready");
    case ReportState::NeedsConfirmation: return QStringLiteral("needs-confirmation");
    case ReportState::Blocked: return QStringLiteral("blocked");
    }
    return {};
}

QString stateText(ReportState s)
{
    switch (s) {
    case ReportState::Ready: return QStringLiteral("готов");
    case ReportState::NeedsConfirmation: return QStringLiteral("требует подтверждения");
    case ReportState::Blocked: return QStringLiteral("заблокирован");
    }
    return {};
}

/// Prints \a texts under a report's line, each line indented.
void printTexts(QTextStream &out, const QStringList &texts)
{
    // A text may hold several lines, such as a failure reason appended after a newline. Each line
    // gets two spaces of indent, so the whole text stays visually under its report's line.
    for (const QString &text : texts) {
        for (const QString &line : text.split(QLatin1Char('\n')))
            out << "  " << line << '\n';
    }
}

// Wraps a string list as a JSON array for the "blocking" and "warnings" fields.
QJsonArray jsonList(const QStringList &texts)
{
    return QJsonArray::fromStringList(texts);
}

// Carries out one parsed command over an already opened TDM. Batch holds only references, so the
// TDM, the options and both streams must outlive it. runReportCommand ensures this by building
// Batch as a temporary and calling run at once.
class Batch
{
public:
    Batch(TDM &dm, const ReportBatchOptions &o, QTextStream &out, QTextStream &err)
        : m_dm(dm), m_o(o), m_out(out), m_err(err)
    {
    }

    // Help is answered before a Batch is built, so its case only falls through to kExitDone. A
    // DbError from any repository call ends the whole run with kExitFailure. In that case the JSON
    // document is never printed, although text lines already written stay on the output.
    int run()
    {
        try {
            switch (m_o.command) {
            case ReportBatchOptions::Command::Check: return selectThen([this](const std::vector<Target> &t) { return check(t); });
            case ReportBatchOptions::Command::Export: return selectThen([this](const std::vector<Target> &t) { return exportReports(t); });
            case ReportBatchOptions::Command::Print: return selectThen([this](const std::vector<Target> &t) { return printReports(t); });
            case ReportBatchOptions::Command::Import: return importFiles();
            case ReportBatchOptions::Command::Help: break;
            }
        } catch (const DbError &e) {
            m_err << e.message() << '\n';
            return kExitFailure;
        }
        return kExitDone;
    }

private:
    template <class Run>
    int selectThen(Run run)
    {
        QString error;
        const std::vector<Target> targets = select(&error);
        if (targets.empty()) {
            m_err << error << '\n';
            return kExitFailure;
        }
        return run(targets);
    }

    std::vector<Target> select(QString *error)
    {
        // With --all every organisation is taken. Otherwise the stored INN, after trimming, must
        // equal --inn. A null kpp (no --kpp given) matches any KPP, while an empty but non-null
        // one (from --kpp "") matches only organisations whose trimmed KPP is blank.
        ReportRepository report(m_dm.ConnectionData);
        std::vector<ReportOrgKey> orgs;
        for (const ReportOrgKey &org : report.organisations()) {
            if (m_o.all || (org.inn.trimmed() == m_o.inn && (m_o.kpp.isNull() || org.kpp.trimmed() == m_o.kpp)))
                orgs.push_back(org);
        }
        if (orgs.empty()) {
            if (m_o.all)
                *error = QStringLiteral("В базе данных нет ни одной организации.");
            else if (m_o.kpp.isNull())
                *error = QStringLiteral("Организация с ИНН %1 не найдена.").arg(m_o.inn);
            else
                *error = QStringLiteral("Организация с ИНН %1 и КПП %2 не найдена.").arg(m_o.inn, m_o.kpp);
            return {};
        }
        // When several organisations match a single INN, the run refuses to guess and asks for
        // --kpp. Every matching KPP is listed, and blank ones are shown as "без КПП".
        if (!m_o.all && orgs.size() > 1) {
            QStringList kpps;
            for (const ReportOrgKey &org : orgs)
                kpps << (org.kpp.isEmpty() ? QStringLiteral("без КПП") : org.kpp);
            *error = QStringLiteral("ИНН %1 есть у нескольких организаций (КПП: %2): укажите --kpp.")
                         .arg(m_o.inn, kpps.join(QStringLiteral(", ")));
            return {};
        }
        std::vector<Target> targets;
        for (const ReportOrgKey &org : orgs) {
            // Years come per organisation in the repository's order. For example, --year 2023 for
            // an organisation with the years 2022 and 2023 keeps one target; without --year both
            // are kept.
            for (const auto &[yearId, year] : report.years(org.orgId)) {
                if (!m_o.year || *m_o.year == year)
                    targets.push_back({org.orgId, org.inn, org.kpp, yearId, year});
            }
        }
        // Organisations were found, but none has the requested year, or none has any year at all.
        // The empty list makes selectThen fail with this text.
        if (targets.empty()) {
            *error = m_o.year ? QStringLiteral("Отчетный год %1 не найден у выбранных организаций.").arg(*m_o.year)
                              : QStringLiteral("У выбранных организаций нет отчетных годов.");
        }
        return targets;
    }

    // Each target's facts are read and checked independently. Any state other than Ready sets the
    // status to kExitNotAll, but the remaining reports are still checked.
    int check(const std::vector<Target> &targets)
    {
        ReportRepository report(m_dm.ConnectionData);
        QJsonArray reports;
        int status = kExitDone;
        for (const Target &t : targets) {
            const ReportCheckOutcome outcome = checkReport(report.checkFacts(t.orgId, t.yearId));
            const ReportState state = outcome.state();
            if (state != ReportState::Ready)
                status = kExitNotAll;
            QJsonObject r = header(t);
            r[QStringLiteral("state")] = stateName(state);
            r[QStringLiteral("blocking")] = jsonList(outcome.blockingTexts());
            r[QStringLiteral("warnings")] = jsonList(outcome.warningTexts());
            reports.append(r);
            if (!m_o.json) {
                m_out << t.title() << ": " << stateText(state) << '\n';
                // Text output shows the blocking texts of a blocked report and the warnings of any
                // other. The JSON object always carries both lists.
                printTexts(m_out, state == ReportState::Blocked ? outcome.blockingTexts() : outcome.warningTexts());
                m_out.flush();
            }
        }
        return finish(QStringLiteral("check"), QStringLiteral("reports"), reports, status);
    }

    int exportReports(const std::vector<Target> &targets)
    {
        ReportRepository report(m_dm.ConnectionData);
        const SupervisoryOfficeDirectory offices;
        PacketFileWriter packets(report, offices);
        // Without --out, reports go to the data folder's reports folder, whose name comes from
        // reportsFolderName().
        const QString root = m_o.outDir.isEmpty() ? m_dm.appDir() + QLatin1Char('/') + reportsFolderName() : m_o.outDir;
        QJsonArray reports;
        int status = kExitDone;
        for (const Target &t : targets) {
            // The same facts feed both the check and the writer, so the packet is not made from
            // data read separately from what was checked.
            const ReportCheckFacts facts = report.checkFacts(t.orgId, t.yearId);
            const ReportCheckOutcome outcome = checkReport(facts);
            QJsonObject r = header(t, outcome);
            QString line;
            QStringList texts;
            bool written = false;
            // When the report may not be made, mayMake has already filled the line and texts, and
            // the report is recorded as not written.
            if (mayMake(outcome, &line, &texts)) {
                // --at fixes the formation moment for every report of the run. Otherwise the
                // current time is taken per report, so reports of one run can differ by seconds.
                const QDateTime moment = m_o.at ? *m_o.at : QDateTime::currentDateTime();
                const PacketWriteOutcome w = packets.write(t.orgId, t.yearId, root, moment, {}, &facts);
                // Replaces whatever mayMake left. On success the warnings are shown, and an
                // inactive office adds its own warning. Each failure case below overwrites them
                // with its error instead.
                texts = outcome.warningTexts();
                switch (w.status) {
                case PacketWriteOutcome::Status::Written:
                    written = true;
                    line = QStringLiteral("сформирован %1").arg(QDir::toNativeSeparators(w.path));
                    r[QStringLiteral("file")] = w.path;
                    r[QStringLiteral("rows")] = w.rows;
                    r[QStringLiteral("officeInactive")] = w.officeInactive;
                    if (w.officeInactive)
                        texts << kOfficeInactiveWarning;
                    break;
                case PacketWriteOutcome::Status::OfficeUnknown:
                    line = QStringLiteral("не сформирован");
                    texts = QStringList{kOfficeUnknown};
                    r[QStringLiteral("error")] = kOfficeUnknown;
                    break;
                case PacketWriteOutcome::Status::Failed:
                    line = QStringLiteral("не сформирован");
                    // A failure reason goes on the line after the general text. printTexts then
                    // indents both lines, and the JSON "error" field holds the same combined text.
                    texts = QStringList{w.reason.isEmpty() ? kPacketFailed : kPacketFailed + QLatin1Char('\n') + w.reason};
                    r[QStringLiteral("error")] = texts.first();
                    break;
                }
            }
            // Once one report is not written, std::max keeps the status from falling back,
            // provided kExitNotAll is the larger of the two values.
            status = std::max(status, written ? int(kExitDone) : int(kExitNotAll));
            addResult(reports, r, written, t.title() + QStringLiteral(": ") + line, texts);
        }
        return finish(QStringLiteral("export"), QStringLiteral("reports"), reports, status);
    }

    /// The form on paper of every selected report that may be made, as the
    /// window's "Сформировать отчет в Excel" / "Печать / PDF" would make it.
    int printReports(const std::vector<Target> &targets)
    {
        ReportRepository report(m_dm.ConnectionData);
        const SupervisoryOfficeDirectory offices;
        const QString root = m_o.outDir.isEmpty() ? m_dm.appDir() + QLatin1Char('/') + reportsFolderName() : m_o.outDir;
        // The parser only admits "xlsx" or "pdf" for print, so the extension is ".xlsx" or ".pdf",
        // as writeReportPaperFile expects.
        const QString extension = QLatin1Char('.') + m_o.format;
        QJsonArray reports;
        int status = kExitDone;
        for (const Target &t : targets) {
            const ReportCheckFacts facts = report.checkFacts(t.orgId, t.yearId);
            const ReportCheckOutcome outcome = checkReport(facts);
            QJsonObject r = header(t, outcome);
            QString line;
            QStringList texts;
            bool written = false;
            if (mayMake(outcome, &line, &texts)) {
                const QDateTime moment = m_o.at ? *m_o.at : QDateTime::currentDateTime();
                texts = outcome.warningTexts();
                // By the writer's own contract, a PDF needs a QGuiApplication for its fonts, so
                // the program must have created one before running print --format pdf. The checked
                // facts are passed so that the requisites and rows come from them.
                const PaperWriteOutcome w = writeReportPaperFile(m_dm.ConnectionData, offices, t.orgId, t.yearId, root,
                                                                 moment, extension, &facts);
                // The paper writer signals success only by an empty reason; unlike the packet
                // writer, it has no separate status or row count.
                if (w.reason.isEmpty()) {
                    written = true;
                    line = QStringLiteral("сформирован %1").arg(QDir::toNativeSeparators(w.path));
                    r[QStringLiteral("file")] = w.path;
                } else {
                    line = QStringLiteral("не сформирован");
                    texts = QStringList{w.reason};
                    r[QStringLiteral("error")] = w.reason;
                }
            }
            status = std::max(status, written ? int(kExitDone) : int(kExitNotAll));
            addResult(reports, r, written, t.title() + QStringLiteral(": ") + line, texts);
        }
        return finish(QStringLiteral("print"), QStringLiteral("reports"), reports, status);
    }

    int importFiles()
    {
        const SupervisoryOfficeDirectory offices;
        // The importer writes into the same work connection as the other commands.
        PacketImporter importer(m_dm.ConnectionData, offices);
        QJsonArray files;
        int status = kExitDone;
        for (const QString &file : m_o.files) {
            // Each file is prepared and imported on its own. A file that fails sets kExitNotAll,
            // but the following files are still tried. --replace is passed on unchanged for every
            // file.
            const PacketFileResult r = importer.import(importer.prepare(file), m_o.replace);
            QJsonObject j;
            j[QStringLiteral("file")] = file;
            j[QStringLiteral("imported")] = r.imported;
            // The organisation, year and row counts are only reported for an imported file; a
            // failed one carries just its error.
            if (r.imported) {
                j[QStringLiteral("inn")] = r.inn;
                j[QStringLiteral("kpp")] = r.kpp;
                j[QStringLiteral("year")] = r.year;
                j[QStringLiteral("rows")] = r.result.rows;
                j[QStringLiteral("replacedRows")] = r.result.replacedRows;
                j[QStringLiteral("organisationCreated")] = r.result.orgCreated;
                j[QStringLiteral("yearCreated")] = r.result.yearCreated;
                if (!r.warning.isEmpty())
                    j[QStringLiteral("warning")] = r.warning;
            } else {
                j[QStringLiteral("error")] = r.error;
                status = kExitNotAll;
            }
            files.append(j);
            // With --json nothing is printed per file; finish prints the whole list once at the
            // end.
            if (m_o.json)
                continue;
            if (r.imported) {
                QStringList notes;
                if (r.result.orgCreated)
                    notes << QStringLiteral("организация добавлена");
                if (r.result.yearCreated)
                    notes << QStringLiteral("год добавлен");
                // The replaced count is mentioned only when rows were actually overwritten, which
                // needs --replace and an already filled year.
                if (r.result.replacedRows > 0)
                    notes << QStringLiteral("заменено строк: %1").arg(r.result.replacedRows);
                m_out << QDir::toNativeSeparators(file) << ": загружен, " << innKppFolderName(r.inn, r.kpp) << ' '
                      << r.year << ", строк: " << r.result.rows;
                if (!notes.isEmpty())
                    m_out << " (" << notes.join(QStringLiteral(", ")) << ')';
                m_out << '\n';
                if (!r.warning.isEmpty())
                    printTexts(m_out, {r.warning});
            } else {
                m_out << QDir::toNativeSeparators(file) << ": не загружен\n";
                printTexts(m_out, {r.error});
            }
            m_out.flush();
        }
        return finish(QStringLiteral("import"), QStringLiteral("files"), files, status);
    }

    /// Whether a report in \a outcome's state may be made (with --accept-warnings
    /// for one that needs confirmation); when not, the line and texts saying why.
    bool mayMake(const ReportCheckOutcome &outcome, QString *line, QStringList *texts) const
    {
        if (outcome.state() == ReportState::Blocked) {
            *line = QStringLiteral("заблокирован, не сформирован");
            *texts = outcome.blockingTexts();
            return false;
        }
        // Warnings stop a report only without --accept-warnings. For example, a NeedsConfirmation
        // report exported without the flag is skipped, the line points to the flag, and its
        // warnings are printed beneath.
        if (outcome.state() == ReportState::NeedsConfirmation && !m_o.acceptWarnings) {
            *line = QStringLiteral("требует подтверждения, не сформирован (см. --accept-warnings)");
            *texts = outcome.warningTexts();
            return false;
        }
        return true;
    }

    /// Records one made (or not made) report and prints its line.
    void addResult(QJsonArray &reports, QJsonObject &r, bool written, const QString &line, const QStringList &texts)
    {
        // "written" is set here, so every report object in export and print carries it, whichever
        // branch produced the result.
        r[QStringLiteral("written")] = written;
        reports.append(r);
        if (!m_o.json) {
            m_out << line << '\n';
            printTexts(m_out, texts);
            // Flushed per report, so progress shows while a long run is still going.
            m_out.flush();
        }
    }

    // Adds the same state, blocking and warnings fields that check sets by hand, for use in export
    // and print.
    static QJsonObject header(const Target &t, const ReportCheckOutcome &outcome)
    {
        QJsonObject r = header(t);
        r[QStringLiteral("state")] = stateName(outcome.state());
        r[QStringLiteral("blocking")] = jsonList(outcome.blockingTexts());
        r[QStringLiteral("warnings")] = jsonList(outcome.warningTexts());
        return r;
    }

    static QJsonObject header(const Target &t)
    {
        QJsonObject r;
        r[QStringLiteral("inn")] = t.inn;
        r[QStringLiteral("kpp")] = t.kpp;
        r[QStringLiteral("year")] = t.year;
        return r;
    }

    int finish(const QString &command, const QString &listName, const QJsonArray &list, int status)
    {
        // Only in JSON mode is anything printed here: one indented document holding the command,
        // the final status and the list under listName ("reports" or "files"). Text mode has
        // already printed each item.
        if (m_o.json) {
            QJsonObject doc;
            doc[QStringLiteral("command")] = command;
            doc[QStringLiteral("status")] = status;
            doc[listName] = list;
            m_out << QString::fromUtf8(QJsonDocument(doc).toJson(QJsonDocument::Indented));
            m_out.flush();
        }
        return status;
    }

    TDM &m_dm;
    const ReportBatchOptions &m_o;
    QTextStream &m_out;
    QTextStream &m_err;
};

/// The password typed on the terminal without echo; empty when there is no terminal.
QString askPassword(const QString &user, QTextStream &err)
{
    // Without a terminal on stdin the prompt is skipped and an empty password is returned.
    // chooseWorkDatabase then reports the missing password instead of waiting on piped input.
    if (!isatty(STDIN_FILENO))
        return QString();
    err << QStringLiteral("Пароль пользователя %1: ").arg(user);
    err.flush();
    termios before{};
    // Echo is turned off only if the current settings could be read. Otherwise the password is
    // read with echo on, and nothing is restored afterwards.
    const bool quiet = tcgetattr(STDIN_FILENO, &before) == 0;
    if (quiet) {
        termios silent = before;
        // Clearing ECHO hides the typed characters. TCSAFLUSH also discards any input that was
        // typed before the prompt appeared.
        silent.c_lflag &= ~tcflag_t(ECHO);
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &silent);
    }
    QTextStream in(stdin);
    const QString password = in.readLine();
    // The saved settings are restored before returning, so the terminal does not stay silent after
    // the program ends.
    if (quiet)
        tcsetattr(STDIN_FILENO, TCSAFLUSH, &before);
    // The user's Enter was not echoed, so a newline is written to end the prompt line.
    err << '\n';
    err.flush();
    return password;
}

/// Points \a dm at the server of --server or of the data folder's
/// settings.ini with the user's sign-in; an error text when the sign-in is
/// incomplete. Nothing changes for the file in the data folder.
QString chooseWorkDatabase(TDM &dm, const ReportBatchOptions &o, QTextStream &err)
{
    // The program's settings file, as the windows read it.
    const WorkConnection where =
        o.server.isServer() ? o.server : WorkConnection::read(dm.filePath(QStringLiteral("settings.ini")));
    // --server takes precedence over settings.ini. When neither names a server, the function
    // returns without error and leaves dm on its local file.
    if (!where.isServer())
        return QString();
    Credentials who;
    // --user takes precedence over the ISC_USER environment variable; with neither set, the run
    // stops and asks for --user.
    who.user = o.user.isEmpty() ? qEnvironmentVariable("ISC_USER").trimmed() : o.user;
    if (who.user.isEmpty())
        return QStringLiteral("Рабочая база данных находится на сервере %1: укажите пользователя (--user ИМЯ).")
            .arg(where.target());
    // ISC_PASSWORD is tried first, then the terminal prompt. An empty result from both gives the
    // error below.
    who.password = qEnvironmentVariable("ISC_PASSWORD");
    if (who.password.isEmpty())
        who.password = askPassword(who.user, err);
    if (who.password.isEmpty())
        return QStringLiteral("Не указан пароль пользователя %1: задайте его в переменной окружения ISC_PASSWORD.")
            .arg(who.user);
    // Only a complete sign-in reaches this point, so the TDM is switched to the server just before
    // the opener runs.
    dm.setWorkConnection(where, who);
    return QString();
}

} // namespace

// Decides whether the arguments belong to report mode: the first one must be "report", "--help" or
// "-h".
bool isReportCommandLine(const QStringList &args)
{
    return !args.isEmpty()
        && (args.first() == QLatin1String("report") || args.first() == QLatin1String("--help")
            || args.first() == QLatin1String("-h"));
}

// Returns the options, or nullopt with *error set. Every check happens here, before any database
// is touched.
std::optional<ReportBatchOptions> parseReportArguments(const QStringList &args, QString *error)
{
    using Command = ReportBatchOptions::Command;
    ReportBatchOptions o;
    auto fail = [error](const QString &text) {
        *error = text;
        return std::nullopt;
    };
    // An empty list, or a lone --help or -h, yields the options as default-constructed; extra
    // arguments after it are an error.
    if (args.isEmpty() || args.first() == QLatin1String("--help") || args.first() == QLatin1String("-h"))
        return args.size() <= 1 ? std::optional<ReportBatchOptions>(o) : fail(QStringLiteral("лишние аргументы после --help."));
    if (args.first() != QLatin1String("report"))
        return fail(QStringLiteral("неизвестная команда «%1».").arg(args.first()));
    if (args.size() < 2)
        return fail(QStringLiteral("не указана команда: check, export, print или import."));
    const QString command = args.at(1);
    if (command == QLatin1String("--help") || command == QLatin1String("-h"))
        return args.size() == 2 ? std::optional<ReportBatchOptions>(o) : fail(QStringLiteral("лишние аргументы после --help."));
    if (command == QLatin1String("check"))
        o.command = Command::Check;
    else if (command == QLatin1String("export"))
        o.command = Command::Export;
    else if (command == QLatin1String("import"))
        o.command = Command::Import;
    else if (command == QLatin1String("print"))
        o.command = Command::Print;
    else
        return fail(QStringLiteral("неизвестная команда «%1»: ожидается check, export, print или import.").arg(command));

    // Every command except import selects organisations, which decides both where the selection
    // options are allowed and whether positional arguments are allowed.
    const bool selecting = o.command != Command::Import;
    for (int i = 2; i < args.size(); ++i) {
        QString arg = args.at(i);
        QString value;
        bool inlineValue = false;
        // Supports the --name=value form, e.g. "--year=2023" becomes arg "--year" and value
        // "2023". A flag written with "=", such as "--json=1", matches none of the flag branches
        // and falls through to the unknown-parameter error.
        if (arg.startsWith(QLatin1String("--")) && arg.contains(QLatin1Char('='))) {
            value = arg.mid(arg.indexOf(QLatin1Char('=')) + 1);
            arg = arg.left(arg.indexOf(QLatin1Char('=')));
            inlineValue = true;
        }
        // An inline value is used even when empty. Otherwise the next argument is consumed and i
        // is advanced past it, whatever it looks like, so "--out --json" sets the output folder to
        // "--json".
        auto takeValue = [&](QString *into) -> bool {
            if (inlineValue) {
                *into = value;
                return true;
            }
            if (i + 1 >= args.size())
                return false;
            *into = args.at(++i);
            return true;
        };
        auto noValue = [&]() { return fail(QStringLiteral("для %1 не указано значение.").arg(arg)); };
        auto notHere = [&]() {
            return fail(QStringLiteral("параметр %1 не относится к команде %2.").arg(arg, command));
        };
        if (arg == QLatin1String("--help") || arg == QLatin1String("-h")) {
            return fail(QStringLiteral("--help указывается без других параметров."));
        } else if (arg == QLatin1String("--data")) {
            if (!takeValue(&o.dataDir) || o.dataDir.isEmpty())
                return noValue();
        } else if (arg == QLatin1String("--server")) {
            QString text;
            if (!takeValue(&text) || text.trimmed().isEmpty())
                return noValue();
            const std::optional<WorkConnection> where = WorkConnection::fromText(text);
            if (!where)
                return fail(QStringLiteral("сервер «%1» указан неверно: ожидается СЕРВЕР:ПУТЬ или СЕРВЕР:ПОРТ:ПУТЬ.")
                                .arg(text));
            o.server = *where;
        } else if (arg == QLatin1String("--user")) {
            if (!takeValue(&o.user) || o.user.trimmed().isEmpty())
                return noValue();
            o.user = o.user.trimmed();
        } else if (arg == QLatin1String("--json") && !inlineValue) {
            o.json = true;
        } else if (arg == QLatin1String("--all") && !inlineValue) {
            if (!selecting)
                return notHere();
            o.all = true;
        } else if (arg == QLatin1String("--inn")) {
            if (!selecting)
                return notHere();
            if (!takeValue(&o.inn) || o.inn.trimmed().isEmpty())
                return noValue();
            o.inn = o.inn.trimmed();
        } else if (arg == QLatin1String("--kpp")) {
            if (!selecting)
                return notHere();
            // Unlike --inn, an empty --kpp is allowed, since it selects organisations with a blank
            // KPP.
            if (!takeValue(&o.kpp))
                return noValue();
            o.kpp = o.kpp.trimmed();
            // Trimming an empty value may give a null string, which select() would read as "no
            // --kpp". It is therefore forced to a non-null empty string.
            if (o.kpp.isNull())
                o.kpp = QLatin1String("");
        } else if (arg == QLatin1String("--year")) {
            if (!selecting)
                return notHere();
            QString text;
            if (!takeValue(&text))
                return noValue();
            bool ok = false;
            const int year = text.trimmed().toInt(&ok);
            // Only four-digit years from 1900 through 9999 are accepted, so "23" or "20x3" is
            // rejected.
            if (!ok || year < 1900 || year > 9999)
                return fail(QStringLiteral("отчетный год «%1» указан неверно.").arg(text));
            o.year = year;
        } else if (arg == QLatin1String("--format")) {
            if (o.command != Command::Print)
                return notHere();
            if (!takeValue(&o.format))
                return noValue();
            o.format = o.format.trimmed().toLower();
            if (o.format != QLatin1String("xlsx") && o.format != QLatin1String("pdf"))
                return fail(QStringLiteral("формат «%1» не поддерживается: ожидается xlsx или pdf.").arg(o.format));
        } else if (arg == QLatin1String("--accept-warnings") && !inlineValue) {
            if (o.command != Command::Export && o.command != Command::Print)
                return notHere();
            o.acceptWarnings = true;
        } else if (arg == QLatin1String("--out")) {
            if (o.command != Command::Export && o.command != Command::Print)
                return notHere();
            if (!takeValue(&o.outDir) || o.outDir.isEmpty())
                return noValue();
        } else if (arg == QLatin1String("--at")) {
            if (o.command != Command::Export && o.command != Command::Print)
                return notHere();
            QString text;
            if (!takeValue(&text))
                return noValue();
            // The text must match "dd.MM.yyyy HH:mm:ss" exactly, e.g. "31.12.2023 23:59:00"; a
            // date without the time is invalid.
            const QDateTime at = QDateTime::fromString(text.trimmed(), QStringLiteral("dd.MM.yyyy HH:mm:ss"));
            if (!at.isValid())
                return fail(QStringLiteral("дата и время «%1» указаны неверно: ожидается дд.мм.гггг чч:мм:сс.").arg(text));
            o.at = at;
        } else if (arg == QLatin1String("--replace") && !inlineValue) {
            if (o.command != Command::Import)
                return notHere();
            o.replace = true;
        } else if (arg.startsWith(QLatin1Char('-')) && arg.size() > 1) {
            return fail(QStringLiteral("неизвестный параметр %1.").arg(arg));
        } else {
            // Positional arguments are only allowed for import, where each one is a file to load.
            if (selecting)
                return fail(QStringLiteral("лишний аргумент «%1».").arg(arg));
            o.files << args.at(i);
        }
    }
    if (selecting) {
        // Exactly one of --all and --inn is required; the two values are equal exactly when both
        // or neither were given.
        if (o.all == !o.inn.isEmpty())
            return fail(o.all ? QStringLiteral("--all и --inn указаны вместе.")
                              : QStringLiteral("не выбраны организации: укажите --all или --inn."));
        // A non-null kpp means --kpp was given, even with an empty value, and it only makes sense
        // together with an INN.
        if (!o.kpp.isNull() && o.inn.isEmpty())
            return fail(QStringLiteral("--kpp указывается вместе с --inn."));
        if (o.command == Command::Print && o.format.isEmpty())
            return fail(QStringLiteral("не указан формат: --format xlsx или --format pdf."));
    } else if (o.files.isEmpty()) {
        return fail(QStringLiteral("не указаны файлы для загрузки."));
    }
    return o;
}

// Returns kExitFailure for command-line, sign-in or opening errors, otherwise the status of the
// run.
int runReportCommand(const QStringList &args, QTextStream &out, QTextStream &err, const DatabaseOpener &open)
{
    QString error;
    const std::optional<ReportBatchOptions> options = parseReportArguments(args, &error);
    if (!options) {
        // Parse errors and the help hint go to the error stream; only the usage text itself goes
        // to out.
        err << QStringLiteral("Ошибка в командной строке: ") << error << '\n' << kHelpHint << '\n';
        err.flush();
        return kExitFailure;
    }
    if (options->command == ReportBatchOptions::Command::Help) {
        out << kReportUsage;
        out.flush();
        return kExitDone;
    }
    // A --data folder is made absolute; without one, an empty path is passed to TDM.
    TDM dm(options->dataDir.isEmpty() ? QString() : QDir(options->dataDir).absolutePath());
    // The server choice must come before open, so the opener connects to the chosen database. A
    // sign-in error skips opening entirely.
    QString failure = chooseWorkDatabase(dm, *options, err);
    if (failure.isEmpty())
        failure = open(dm);
    if (!failure.isEmpty()) {
        err << failure << '\n';
        err.flush();
        return kExitFailure;
    }
    // The Batch is a temporary, so its references to dm, the options and the streams stay valid
    // for the whole run.
    const int status = Batch(dm, *options, out, err).run();
    out.flush();
    err.flush();
    return status;
}

} // namespace norva
