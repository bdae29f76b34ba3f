#include "report/papercommands.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "report/core/packetvalues.h"
#include "report/core/printedform.h"
#include "report/core/reportfile.h"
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
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QTemporaryFile>
#include <QToolBar>
#include <QUrl>

#include <cstdio>

namespace norva {

namespace {

const QString kWorkbookFilter = QStringLiteral("Книга Excel (*.xlsx)");
const QString kPdfFilter = QStringLiteral("Документ PDF (*.pdf)");
/// Tables longer than this show a progress window while the form is made.
constexpr int kLongTable = 500;

/// Creates the missing levels of \a levels below \a base; the reason of a failure, or empty.
QString makeLevels(const QString &base, const QStringList &levels)
{
    QString path = base;
    for (const QString &level : levels) {
        path += QLatin1Char('/') + level;
        if (QFileInfo(path).isDir())
            continue;
        if (!QDir().mkdir(path) || !QFileInfo(path).isDir())
            return QStringLiteral("Не удалось создать папку «%1».").arg(QDir::toNativeSeparators(path));
    }
    return {};
}

QString withSuffix(QString path, const QString &suffix)
{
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
    m_preview = [this](const PrintedForm &form, const QString &pdfPath) {
        QPrinter printer(QPrinter::HighResolution);
        FormPainter::preparePage(printer);
        QPrintPreviewDialog dialog(&printer, m_owner);
        dialog.setWindowTitle(QStringLiteral("Предварительный просмотр: %1").arg(form.formName));
        connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog, [&form](QPrinter *p) {
            FormPainter(form).paint(*p);
        });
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

bool PaperCommands::prepare(PrintedForm &form, QString &defaultPath, const QString &extension, bool makeFolder)
{
    ReportRepository report(m_dm.ConnectionData);
    const int yearId = m_context.yearId;
    ReportPacketInput in;
    in.org = report.organisation(m_context.orgId);
    in.year = report.year(yearId);
    in.burial = report.burialFigures(yearId);
    in.facts = report.annualRows(yearId);
    in.moment = m_clock();
    const int office = m_offices.findByShortName(in.year.office);
    if (office >= 0)
        in.office = m_offices.at(office);
    form = printedForm(in);

    const QString root = m_dm.appDir() + QLatin1Char('/') + reportsFolderName();
    const QStringList levels{innKppFolderName(in.org.inn, in.org.kpp), in.year.year};
    QString name = reportFileName(in.year.okato, in.org.sname, in.year.year.toInt(), in.moment);
    name = QFileInfo(name).completeBaseName() + extension;
    defaultPath = root + QLatin1Char('/') + levels.join(QLatin1Char('/')) + QLatin1Char('/') + name;
    if (!liesInside(defaultPath, root)) {
        showError(QStringLiteral("Путь к файлу отчета «%1» выходит за пределы папки «%2».")
                      .arg(QDir::toNativeSeparators(defaultPath), QDir::toNativeSeparators(root)),
                  m_owner);
        return false;
    }
    if (makeFolder) {
        const QString reason = makeLevels(m_dm.appDir(), QStringList{reportsFolderName()} + levels);
        if (!reason.isEmpty()) {
            showError(reason, m_owner);
            return false;
        }
    }
    return true;
}

void PaperCommands::sRB_exportToExcelClick()
{
    if (!m_checks.checkReportData())
        return;
    int destination = 0;
    if (m_exportDialog) {
        if (m_exportDialog->exec() != QDialog::Accepted)
            return;
        destination = m_exportDialog->destination();
    }
    PrintedForm form;
    QString path;
    if (!prepare(form, path, QStringLiteral(".xlsx"), destination == 0))
        return;
    if (destination == 1) {
        const QString folder = QFileInfo(QFileInfo(path).absolutePath()).isDir() ? QFileInfo(path).absolutePath()
                                                                                : m_dm.appDir();
        path = m_askSave(m_owner, QStringLiteral("Сохранить отчет"),
                         QDir(folder).filePath(QFileInfo(path).fileName()), kWorkbookFilter);
        if (path.isEmpty())
            return;
        path = withSuffix(path, QStringLiteral(".xlsx"));
    }

    QString reason;
    {
        std::unique_ptr<QProgressDialog> progress;
        if (form.rows.size() > std::size_t(kLongTable)) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Формирование отчета в Excel…"), QString(), 0, 0,
                                                         m_owner);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(0);
            progress->show();
            QApplication::processEvents();
        }
        reason = writeFormWorkbook(form, path);
    }
    if (!reason.isEmpty()) {
        showError(QStringLiteral("Не удалось сохранить отчет в файле «%1».").arg(QDir::toNativeSeparators(path)),
                  m_owner, reason);
        return;
    }
    emit statusText(QStringLiteral("Отчет в Excel сохранен в файле «%1»").arg(QDir::toNativeSeparators(path)));
    if (confirm(QStringLiteral("Отчет в Excel сохранен в файле «%1». Открыть его?").arg(QDir::toNativeSeparators(path)),
                m_owner)
        && !m_openUrl(QUrl::fromLocalFile(path)))
        showError(QStringLiteral("Не удалось открыть файл отчета."), m_owner, QDir::toNativeSeparators(path));
}

void PaperCommands::printForm()
{
    if (!m_checks.checkReportData())
        return;
    PrintedForm form;
    QString pdfPath;
    if (!prepare(form, pdfPath, QStringLiteral(".pdf"), false))
        return;
    // The report folder when it exists already, else the program's folder.
    if (!QFileInfo(QFileInfo(pdfPath).absolutePath()).isDir())
        pdfPath = QDir(m_dm.appDir()).filePath(QFileInfo(pdfPath).fileName());
    m_preview(form, pdfPath);
}

bool PaperCommands::savePdf(const PrintedForm &form, const QString &path)
{
    const QFileInfo target(path);
    QString temporary;
    {
        QTemporaryFile probe(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
        if (probe.open()) {
            temporary = probe.fileName();
            probe.setAutoRemove(false);
        }
    }
    bool written = false;
    if (!temporary.isEmpty()) {
        std::unique_ptr<QProgressDialog> progress;
        if (form.rows.size() > std::size_t(kLongTable)) {
            progress = std::make_unique<QProgressDialog>(QStringLiteral("Сохранение отчета в PDF…"),
                                                         QStringLiteral("Отмена"), 0, int(form.rows.size()), m_owner);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(500);
        }
        {
            QPdfWriter pdf(temporary);
            pdf.setTitle(form.formName);
            FormPainter::preparePage(pdf);
            written = FormPainter(form).paint(pdf, [&progress](int done, int) {
                if (!progress)
                    return true;
                progress->setValue(done);
                return !progress->wasCanceled();
            }) > 0;
        }
        written = written && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
        if (!written)
            QFile::remove(temporary);
    }
    if (!written) {
        showError(QStringLiteral("Не удалось сохранить отчет в файле «%1».").arg(QDir::toNativeSeparators(path)),
                  m_owner);
        return false;
    }
    emit statusText(QStringLiteral("Отчет сохранен в файле «%1»").arg(QDir::toNativeSeparators(path)));
    return true;
}

} // namespace norva
