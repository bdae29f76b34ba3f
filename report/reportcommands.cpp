/*
 * Runs the XML packet commands for the current organisation and year: the data checks, writing the
 * packet, opening the year's report folder and importing packets from files. checkReportData is
 * shared with the paper commands, which call it before building their forms. Checking and writing
 * log paired entry and exit markers through Trace. The desktop opener, clock and file chooser are
 * std::function members with defaults set in the constructor.
 */
#include "report/reportcommands.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "report/batch/packetexport.h"
#include "report/batch/packetimporter.h"
#include "report/core/packetvalues.h"
#include "report/core/reportchecks.h"
#include "report/core/supervisoryoffice.h"
#include "store/reportrepository.h"
#include "store/tdm.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QProgressDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <QWidget>

#include <memory>

namespace norva {

namespace {

const QString kPacketWritten = QStringLiteral(
    "XML отчет успешно сформирован. Открыть папку с отчетом?\n\nИмя файла XML отчета содержит дату и время "
    "формирования отчета с точностью до секунды. В связи с этим, повторно сформированный отчет НЕ ЗАМЕНЯЕТ "
    "предыдущий, а создается НОВЫЙ файл. При сдаче XML отчета через портал Росприроднадзора обратите внимание "
    "на дату-время отчета в имени файла для исключения сдачи старых отчетов.");
const QString kReportFolderMissing =
    QStringLiteral("Папка с отчетами за этот год еще не создана: XML отчет за год не формировался.");
const QString kReportFolderNotOpened = QStringLiteral("Не удалось открыть папку с отчетами.");
/// Paired trace markers of a routine in the data module's log.
class Trace
{
public:
    // The closing marker comes from the destructor, so it is written on every return path of the
    // traced routine.
    Trace(AppLog &log, const QString &name) : m_log(log), m_name(name) { m_log.write(QLatin1Char('>') + m_name); }
    ~Trace() { m_log.write(QLatin1Char('<') + m_name); }

private:
    AppLog &m_log;
    QString m_name;
};

} // namespace

ReportCommands::ReportCommands(TDM &dm, WorkContext &context, const SupervisoryOfficeDirectory &offices,
                               QWidget *owner, QObject *parent)
    : QObject(parent), m_dm(dm), m_context(context), m_offices(offices), m_owner(owner),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_clock([] { return QDateTime::currentDateTime(); }),
      m_chooseFiles([](QWidget *owner) {
          return QFileDialog::getOpenFileNames(owner, QStringLiteral("Импортировать из XML"), QString(),
                                               QStringLiteral("XML отчеты (*.xml);;Все файлы (*)"));
      })
{
}

void ReportCommands::sRB_exportToXMLClick()
{
    // The packet is written only when the checks pass or the user accepts their warnings.
    if (checkReportData())
        writeReportPacket();
}

bool ReportCommands::checkReportData()
{
    Trace trace(m_dm.log, QStringLiteral("checkReportData"));
    if (!requireYear(m_context, m_owner))
        return false;
    // Order of checks: a chosen year first; then an undefined danger class asks to continue,
    // impossible amounts and missing required findings stop, and missing desirable findings ask
    // again. Cancel on either question returns false.
    const ReportCheckOutcome outcome =
        checkReport(ReportRepository(m_dm.ConnectionData).checkFacts(m_context.orgId, m_context.yearId));
    if (outcome.undefinedDangerClass) {
        const Message question{kCaptionMessage, MsgIcon::Warning, MsgButtons::OkCancel, kUndefinedClassQuestion, {}};
        if (messenger().show(question, m_owner) != MsgAnswer::Ok)
            return false;
    }
    if (outcome.impossibleAmounts) {
        showError(kImpossibleAmounts, m_owner);
        return false;
    }
    if (!outcome.required.isEmpty()) {
        showError(requiredFindingsMessage(outcome.required), m_owner);
        return false;
    }
    if (!outcome.desirable.isEmpty()) {
        const Message question{kCaptionMessage, MsgIcon::Warning, MsgButtons::OkCancel,
                               desirableFindingsQuestion(outcome.desirable), {}};
        if (messenger().show(question, m_owner) != MsgAnswer::Ok)
            return false;
    }
    return true;
}

void ReportCommands::writeReportPacket()
{
    Trace trace(m_dm.log, QStringLiteral("writeReportPacket"));
    std::unique_ptr<QProgressDialog> progress;
    // The window appears only for packets of at least kLargePacketRows; it is created on the first
    // such call, without a cancel button, and afterwards only moved to done.
    const auto showProgress = [this, &progress](int done, int total) {
        if (total < kLargePacketRows)
            return;
        if (!progress) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Формирование XML отчета…"), QString(), 0,
                                                         total, m_owner);
            progress->setWindowTitle(kCaptionMessage);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->setCancelButton(nullptr);
            progress->show();
        }
        progress->setValue(done);
    };
    const PacketWriteOutcome written =
        writeReportPacketFile(m_dm.ConnectionData, m_offices, m_context.orgId, m_context.yearId,
                              m_dm.appDir() + QLatin1Char('/') + reportsFolderName(), m_clock(), showProgress);
    // The progress window is closed before any message, so it does not stay over the dialogs that
    // follow.
    progress.reset();
    switch (written.status) {
    case PacketWriteOutcome::Status::OfficeUnknown:
        showError(kOfficeUnknown, m_owner);
        return;
    case PacketWriteOutcome::Status::Failed:
        // The fixed failure message, followed by the writer's reason after a blank line when it
        // gives one.
        showError(written.reason.isEmpty() ? kPacketFailed : kPacketFailed + QStringLiteral("\n\n") + written.reason,
                  m_owner);
        return;
    case PacketWriteOutcome::Status::Written:
        break;
    }
    // An inactive office is only a warning after a written packet; an unknown office has already
    // stopped above.
    if (written.officeInactive)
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
    // An empty year or a folder not created yet is shown as information with the expected path,
    // and nothing is opened.
    if (year.isEmpty() || !QFileInfo(path).isDir()) {
        messenger().show({kCaptionMessage, MsgIcon::Information, MsgButtons::Ok, kReportFolderMissing,
                          QDir::toNativeSeparators(path)},
                         m_owner);
        return;
    }
    if (!m_openUrl(QUrl::fromLocalFile(QDir(path).absolutePath())))
        showError(kReportFolderNotOpened, m_owner, QDir::toNativeSeparators(QDir(path).absolutePath()));
}

void ReportCommands::sRB_ImportFromXMLClick()
{
    const QStringList files = m_chooseFiles(m_owner);
    if (files.isEmpty())
        return;
    PacketImporter importer(m_dm.ConnectionData, m_offices);
    QStringList notes;
    QList<int> orgIds;
    QList<int> yearIds;
    int imported = 0;
    for (const QString &file : files) {
        const PreparedPacket prepared = importer.prepare(file);
        bool replace = false;
        // Replacement is asked only for a readable packet whose annual table already has rows;
        // every other file is imported with replace false. An empty KPP appears as "не указан" in
        // the question.
        if (prepared.readable && prepared.place.annualRows > 0) {
            const ReadPacket &p = prepared.packet;
            replace = confirm(QStringLiteral("Годовая таблица за %1 год организации с ИНН %2 (КПП %3) уже заполнена "
                                             "(строк: %4).\n\nЗаменить ее данными из файла «%5»?")
                                  .arg(p.yearNumber())
                                  .arg(p.org.inn, p.org.kpp.isEmpty() ? QStringLiteral("не указан") : p.org.kpp)
                                  .arg(prepared.place.annualRows)
                                  .arg(QDir::toNativeSeparators(file)),
                              m_owner);
        }
        const PacketFileResult r = importer.import(prepared, replace);
        // A failed file adds its error to the notes and the loop moves on, so one bad file does
        // not stop the others.
        if (!r.imported) {
            notes << r.error;
            continue;
        }
        ++imported;
        // orgIds and yearIds grow together, one pair per imported file, so equal indexes refer to
        // the same file.
        orgIds << r.result.orgId;
        yearIds << r.result.yearId;
        if (!r.warning.isEmpty())
            notes << QStringLiteral("Файл «%1»: %2").arg(QDir::toNativeSeparators(file), r.warning);
    }
    // The signal is emitted once after all files, and only when at least one was imported.
    if (imported > 0)
        emit packetsImported(orgIds, yearIds);
    QString text = QStringLiteral("Загружено файлов: %1 из %2.").arg(imported).arg(files.size());
    if (!notes.isEmpty())
        text += QStringLiteral("\n\n") + notes.join(QStringLiteral("\n\n"));
    // Information caption and icon only when every chosen file was imported; otherwise the
    // attention caption and a warning icon, e.g. "Загружено файлов: 2 из 3." followed by the
    // notes.
    const bool allIn = imported == files.size();
    messenger().show({allIn ? kCaptionMessage : kCaptionAttention, allIn ? MsgIcon::Information : MsgIcon::Warning,
                      MsgButtons::Ok, text, {}},
                     m_owner);
}

} // namespace norva
