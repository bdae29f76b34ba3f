#include "report/reportcommands.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "report/core/packetvalues.h"
#include "report/core/reportfile.h"
#include "report/core/reportpacket.h"
#include "report/core/supervisoryoffice.h"
#include "store/reportrepository.h"
#include "store/tdm.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include <filesystem>
#include <stdexcept>
#include <system_error>

namespace norva {

namespace {

const QString kPacketFailed = QStringLiteral("Возникли ошибки при формировании отчета.");
const QString kOfficeUnknown = QStringLiteral("Не удалось определить код управления РПН.");
const QString kPacketWritten = QStringLiteral(
    "XML отчет успешно сформирован. Открыть папку с отчетом?\n\nИмя файла XML отчета содержит дату и время "
    "формирования отчета с точностью до секунды. В связи с этим, повторно сформированный отчет НЕ ЗАМЕНЯЕТ "
    "предыдущий, а создается НОВЫЙ файл. При сдаче XML отчета через портал Росприроднадзора обратите внимание "
    "на дату-время отчета в имени файла для исключения сдачи старых отчетов.");
const QString kReportFolderMissing =
    QStringLiteral("Папка с отчетами за этот год еще не создана: XML отчет за год не формировался.");
const QString kReportFolderNotOpened = QStringLiteral("Не удалось открыть папку с отчетами.");
const QString kUndefinedClass = QStringLiteral(
    "В таблице присутствуют вещества с неопределенным классом опасности (0). Укажите класс опасности для этих "
    "веществ (в графе «Г» ячейки выделены красным цветом).\n\nПродолжить формирование отчета?");
const QString kImpossibleAmounts = QStringLiteral(
    "В таблице присутствуют вещества с недопустимым значением в 3(4) и 15 графах (выделены красным цветом). "
    "Формирование отчета невозможно.");

/// Paired trace markers of a routine in the data module's log.
class Trace
{
public:
    Trace(AppLog &log, const QString &name) : m_log(log), m_name(name) { m_log.write(QLatin1Char('>') + m_name); }
    ~Trace() { m_log.write(QLatin1Char('<') + m_name); }

private:
    AppLog &m_log;
    QString m_name;
};

/// The packet could not be written; the text says what and why.
class PacketFileError : public std::runtime_error
{
public:
    explicit PacketFileError(const QString &what) : std::runtime_error(what.toStdString()), m_what(what) {}
    QString text() const { return m_what; }

private:
    QString m_what;
};

/// Creates the folders \a levels below \a base one by one; returns the last.
QString makeFolders(const QString &base, const QStringList &levels)
{
    QString path = base;
    for (const QString &level : levels) {
        path += QLatin1Char('/') + level;
        std::error_code error;
        std::filesystem::create_directory(QFile::encodeName(path).toStdString(), error);
        if (!error && !QFileInfo(path).isDir())
            error = std::make_error_code(std::errc::not_a_directory);
        if (error)
            throw PacketFileError(QStringLiteral("Не удалось создать папку «%1».\n%2")
                                      .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(error.message().c_str())));
    }
    return path;
}

/// Writes the packet file whole: the byte order mark, then \a document.
void writePacketFile(const QString &path, const QByteArray &document)
{
    const QString reason = writeWholeFile(path, packetByteOrderMark() + document);
    if (!reason.isEmpty())
        throw PacketFileError(
            QStringLiteral("Не удалось записать файл «%1».\n%2").arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

ReportCommands::ReportCommands(TDM &dm, WorkContext &context, const SupervisoryOfficeDirectory &offices,
                               QWidget *owner, QObject *parent)
    : QObject(parent), m_dm(dm), m_context(context), m_offices(offices), m_owner(owner),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_clock([] { return QDateTime::currentDateTime(); })
{
}

void ReportCommands::sRB_exportToXMLClick()
{
    if (checkReportData())
        writeReportPacket();
}

bool ReportCommands::checkReportData()
{
    Trace trace(m_dm.log, QStringLiteral("checkReportData"));
    if (!requireYear(m_context, m_owner))
        return false;
    ReportRepository report(m_dm.ConnectionData);
    const int yearId = m_context.yearId;

    if (report.hasUndefinedDangerClass(yearId)) {
        const Message question{kCaptionMessage, MsgIcon::Warning, MsgButtons::OkCancel, kUndefinedClass, {}};
        if (messenger().show(question, m_owner) != MsgAnswer::Ok)
            return false;
    }
    if (report.hasImpossibleAmounts(yearId)) {
        showError(kImpossibleAmounts, m_owner);
        return false;
    }

    const ReportOrganisation org = report.organisation(m_context.orgId);
    const ReportYear year = report.year(yearId);
    const QStringList required = requiredFindings(org, year) + controlCharacterFindings(org, year, report.annualRows(yearId));
    if (!required.isEmpty()) {
        showError(requiredFindingsMessage(required), m_owner);
        return false;
    }
    const QStringList desirable = desirableFindings(year);
    if (!desirable.isEmpty()) {
        const Message question{kCaptionMessage, MsgIcon::Warning, MsgButtons::OkCancel,
                               desirableFindingsQuestion(desirable), {}};
        if (messenger().show(question, m_owner) != MsgAnswer::Ok)
            return false;
    }
    return true;
}

void ReportCommands::writeReportPacket()
{
    Trace trace(m_dm.log, QStringLiteral("writeReportPacket"));
    ReportPacketInput in;
    in.moment = m_clock();
    try {
        ReportRepository report(m_dm.ConnectionData);
        const int yearId = m_context.yearId;
        in.org = report.organisation(m_context.orgId);
        in.year = report.year(yearId);
        const int year = in.year.year.toInt();
        const QString root = m_dm.appDir() + QLatin1Char('/') + reportsFolderName();
        const QStringList levels{innKppFolderName(in.org.inn, in.org.kpp), QString::number(year)};
        const QString filePath = root + QLatin1Char('/') + levels.join(QLatin1Char('/')) + QLatin1Char('/')
            + reportFileName(in.year.okato, in.org.sname, year, in.moment);
        if (!liesInside(filePath, root))
            throw PacketFileError(QStringLiteral("Путь к файлу отчета «%1» выходит за пределы папки «%2».")
                                      .arg(QDir::toNativeSeparators(filePath), QDir::toNativeSeparators(root)));
        makeFolders(m_dm.appDir(), QStringList{reportsFolderName()} + levels);

        const int office = m_offices.findByShortName(in.year.office);
        if (office < 0) {
            showError(kOfficeUnknown, m_owner);
            return;
        }
        in.office = m_offices.at(office);

        in.burial = report.burialFigures(yearId);
        in.facts = report.annualRows(yearId);
        writePacketFile(filePath, reportPacketDocument(in));
    } catch (const PacketFileError &e) {
        showError(kPacketFailed + QStringLiteral("\n\n") + e.text(), m_owner);
        return;
    } catch (const PacketError &e) {
        showError(kPacketFailed + QStringLiteral("\n\n") + e.reason(), m_owner);
        return;
    } catch (const std::exception &) {
        showError(kPacketFailed, m_owner);
        return;
    }

    if (!in.office.isActive())
        messenger().show({kCaptionAttention, MsgIcon::Warning, MsgButtons::Ok, kOfficeInactiveWarning, {}}, m_owner);
    if (confirm(kPacketWritten, m_owner))
        sB_OpenExcelDirClick();
}

void ReportCommands::sB_OpenExcelDirClick()
{
    if (!requireYear(m_context, m_owner))
        return;
    ReportRepository report(m_dm.ConnectionData);
    const ReportOrganisation org = report.organisation(m_context.orgId);
    const QString year = report.year(m_context.yearId).year;
    // Nothing is created here: a folder that does not exist yet is reported with its path.
    const QString path = QDir(m_dm.appDir())
                             .filePath(reportsFolderName() + QLatin1Char('/') + innKppFolderName(org.inn, org.kpp)
                                       + QLatin1Char('/') + year);
    if (year.isEmpty() || !QFileInfo(path).isDir()) {
        messenger().show({kCaptionMessage, MsgIcon::Information, MsgButtons::Ok, kReportFolderMissing,
                          QDir::toNativeSeparators(path)},
                         m_owner);
        return;
    }
    if (!m_openUrl(QUrl::fromLocalFile(QDir(path).absolutePath())))
        showError(kReportFolderNotOpened, m_owner, QDir::toNativeSeparators(QDir(path).absolutePath()));
}

} // namespace norva
