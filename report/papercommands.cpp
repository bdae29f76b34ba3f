/*
 * Runs the paper form of the report, the Excel workbook and the print preview with PDF saving, for
 * the organisation and year in the work context. Both commands first call
 * ReportCommands::checkReportData, then load a ReportPacketInput and build a PrintedForm from it.
 * The file dialog, desktop opener, clock and previewer are std::function members with defaults set
 * in the constructor, swappable through the setters. The preview's added save action leads to
 * savePdf.
 */
#include "report/papercommands.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "report/core/packetvalues.h"
#include "report/core/printedform.h"
#include "report/batch/paperexport.h"
#include "report/paper/formpainter.h"
#include "report/paper/formworkbook.h"
#include "report/reportcommands.h"
#include "report/tformexport.h"
#include "store/reportrepository.h"
#include "store/tdm.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QToolBar>
#include <QUrl>


namespace norva {

namespace {

const QString kWorkbookFilter = QStringLiteral("Книга Excel (*.xlsx)");
const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");
/// Tables longer than this show a progress window while the form is made.
constexpr int kLongTable = 500;

QString withSuffix(QString path, const QString &suffix)
{
    // Case-insensitive, so "report.PDF" is kept as is while "report" becomes "report.pdf".
    if (!path.endsWith(suffix, Qt::CaseInsensitive))
        path += suffix;
    return path;
}

} // namespace

PaperCommands::PaperCommands(TDM &dm, WorkContext &context, const SupervisoryOfficeDirectory &offices,
                             ReportCommands &checks, QWidget *owner, QObject *parent)
    : QObject(parent), m_dm(dm), m_context(context), m_offices(offices), m_checks(checks), m_owner(owner),
      m_askSave([](QWidget *w, const QString &caption, const QString &suggested, const QString &filter) {
          return QFileDialog::getSaveFileName(w, caption, suggested, filter);
      }),
      m_openUrl([](const QUrl &url) { return QDesktopServices::openUrl(url); }),
      m_clock([] { return QDateTime::currentDateTime(); })
{
    // The default previewer runs the dialog modally inside the call, so form, captured by
    // reference below, outlives exec().
    m_preview = [this](const PrintedForm &form, const QString &pdfPath) {
        QPrinter printer(QPrinter::HighResolution);
        FormPainter::preparePage(printer);
        QPrintPreviewDialog dialog(&printer, m_owner);
        dialog.setWindowTitle(QStringLiteral("Предварительный просмотр: %1").arg(form.formName));
        // paintRequested fires whenever the dialog needs its pages, such as the first display and
        // page setup changes, and each time the form is painted from scratch.
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&form](QPrinter *p) {
            FormPainter(form).paint(*p);
        });
        // The save action goes on the first toolbar found among the dialog's children; without one
        // the preview still works, just without it.
        if (auto *bar = dialog.findChild<QToolBar *>()) {
            QAction *save = bar->addAction(QStringLiteral("Сохранить в PDF…"));
            connect(save, &QAction::triggered, &dialog, [this, &form, pdfPath, &dialog] {
                const QString path = m_askSave(&dialog, QStringLiteral("Сохранить в PDF"), pdfPath, kPdfFilter);
                if (!path.isEmpty())
                    savePdf(form, withSuffix(path, QStringLiteral(".pdf")));
            });
        }
        dialog.resize(1100, 800);
        dialog.exec();
    };
}

QString PaperCommands::reportFolder() const
{
    return m_dm.appDir() + QLatin1Char('/') + reportsFolderName();
}

void PaperCommands::sRB_exportToExcelClick()
{
    if (!m_checks.checkReportData())
        return;
    // Without an export dialog the destination stays 0: the workbook goes into the report folder
    // under its generated name, with no file question.
    int destination = 0;
    if (m_exportDialog) {
        if (m_exportDialog->exec() != QDialog::Accepted)
            return;
        destination = m_exportDialog->destination();
    }
    const ReportPacketInput in =
        loadReportInput(m_dm.ConnectionData, m_offices, m_context.orgId, m_context.yearId, m_clock());
    QString path;
    // Destination 1 asks for a file, suggesting the generated name in the organisation's year
    // folder, or in the program folder when that folder does not exist yet.
    if (destination == 1) {
        // The report folder is proposed when it exists already, else the program's folder.
        const QString folder = QDir(reportFolder()).filePath(innKppFolderName(in.org.inn, in.org.kpp) + QLatin1Char('/')
                                                             + in.year.year);
        path = m_askSave(m_owner, QStringLiteral("Сохранить отчет"),
                         QDir(QFileInfo(folder).isDir() ? folder : m_dm.appDir())
                             .filePath(reportPaperFileName(in, QStringLiteral(".xlsx"))),
                         kWorkbookFilter);
        if (path.isEmpty())
            return;
        path = withSuffix(path, QStringLiteral(".xlsx"));
    }

    QString failure;
    {
        std::unique_ptr<QProgressDialog> progress;
        // Above kLongTable facts a busy indicator appears: the 0..0 range makes it indeterminate,
        // the null cancel text gives it no cancel button, and processEvents lets it paint before
        // the blocking write. It closes at the end of this scope, before any message.
        if (in.facts.size() > std::size_t(kLongTable)) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Формирование отчета в Excel…"), QString(), 0, 0,
                                                         m_owner);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->show();
            QApplication::processEvents();
        }
        if (destination == 0) {
            const PaperWriteOutcome w = writeReportPaperFile(m_dm.ConnectionData, m_offices, m_context.orgId,
                                                             m_context.yearId, reportFolder(), in.moment,
                                                             QStringLiteral(".xlsx"));
            // writeReportPaperFile picks the path and returns it with its own failure text; the
            // chosen-file branch instead wraps writeFormWorkbook's reason with the path.
            path = w.path;
            failure = w.reason;
        } else if (const QString reason = writeFormWorkbook(printedForm(in), path); !reason.isEmpty()) {
            failure = QStringLiteral("Не удалось сохранить отчет в файле «%1».\n%2")
                          .arg(QDir::toNativeSeparators(path), reason);
        }
    }
    if (!failure.isEmpty()) {
        showError(failure, m_owner);
        return;
    }
    emit statusText(QStringLiteral("Отчет в Excel сохранен в файле «%1»").arg(QDir::toNativeSeparators(path)));
    // A failed desktop open is reported with the path as details.
    if (confirm(QStringLiteral("Отчет в Excel сохранен в файле «%1». Открыть его?").arg(QDir::toNativeSeparators(path)),
                m_owner)
        && !m_openUrl(QUrl::fromLocalFile(path)))
        showError(QStringLiteral("Не удалось открыть файл отчета."), m_owner, QDir::toNativeSeparators(path));
}

void PaperCommands::printForm()
{
    if (!m_checks.checkReportData())
        return;
    const ReportPacketInput in =
        loadReportInput(m_dm.ConnectionData, m_offices, m_context.orgId, m_context.yearId, m_clock());
    // Proposed in the report folder when it exists already, else in the program's folder.
    const QString folder = QDir(reportFolder()).filePath(innKppFolderName(in.org.inn, in.org.kpp) + QLatin1Char('/')
                                                         + in.year.year);
    const QString pdfPath =
        QDir(QFileInfo(folder).isDir() ? folder : m_dm.appDir()).filePath(reportPaperFileName(in, QStringLiteral(".pdf")));
    // The suggested PDF path follows the same folder rule as the workbook; the previewer passes it
    // on to its save action.
    m_preview(printedForm(in), pdfPath);
}

bool PaperCommands::savePdf(const PrintedForm &form, const QString &path)
{
    std::unique_ptr<QProgressDialog> progress;
    // Only forms over kLongTable rows get a cancellable progress window, ranged over the row count
    // and shown only after half a second.
    if (form.rows.size() > std::size_t(kLongTable)) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Сохранение отчета в PDF…"), QStringLiteral("Отмена"),
                                                     0, int(form.rows.size()), m_owner);
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(500);
    }
    // With no progress window the callback always continues; otherwise it moves the bar to done
    // and returns false once the user cancels.
    const QString reason = writeFormPdf(form, path, [&progress](int done, int) {
        if (!progress)
            return true;
        progress->setValue(done);
        return !progress->wasCanceled();
    });
    // Cancellation is checked before the reason, so a cancelled save reports only a status text,
    // never an error.
    if (progress && progress->wasCanceled()) {
        emit statusText(QStringLiteral("Сохранение в PDF отменено"));
        return false;
    }
    if (!reason.isEmpty()) {
        showError(QStringLiteral("Не удалось сохранить отчет в файле «%1».").arg(QDir::toNativeSeparators(path)), m_owner,
                  reason);
        return false;
    }
    emit statusText(QStringLiteral("Отчет сохранен в файле «%1»").arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace norva
