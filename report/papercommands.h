#pragma once

#include "common/workcontext.h"

#include <QDateTime>
#include <QObject>
#include <functional>

class QUrl;
class QWidget;

namespace norva {

class ReportCommands;
class SupervisoryOfficeDirectory;
class TDM;
class TFormExport;
struct PrintedForm;

/// The report on paper: "Сформировать отчет в Excel" (the workbook) and
/// "Печать / PDF" (print preview, printing, PDF) of the current
/// organisation and year, after the same checks as the XML packet.
class PaperCommands : public QObject
{
    Q_OBJECT
public:
    /// Asks for a file: (owner, caption, suggested path, filter) → the path,
    /// empty when dismissed.
    using FileAsker = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;
    /// Asks the desktop to open a file or folder; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;
    using Clock = std::function<QDateTime()>;
    /// Shows the preview of the form (QPrintPreviewDialog by default); tests replace it.
    using Previewer = std::function<void(const PrintedForm &form, const QString &pdfPath)>;

    PaperCommands(TDM &dm, WorkContext &context, const SupervisoryOfficeDirectory &offices, ReportCommands &checks,
                  QWidget *owner, QObject *parent = nullptr);

    void setExportDialog(TFormExport *dialog) { m_exportDialog = dialog; }
    void setSaveFileAsker(FileAsker asker) { m_askSave = std::move(asker); }
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    void setClock(Clock clock) { m_clock = std::move(clock); }
    void setPreviewer(Previewer previewer) { m_preview = std::move(previewer); }

    /// "Сформировать отчет в Excel": checks, save options, the workbook.
    void sRB_exportToExcelClick();
    /// "Печать / PDF": checks, then the print preview of the form.
    void printForm();

    /// Writes the form as PDF to \a path (through a temporary file); shows
    /// its own messages. True when written.
    bool savePdf(const PrintedForm &form, const QString &path);

signals:
    void statusText(const QString &text);

private:
    QString reportFolder() const;

    TDM &m_dm;
    WorkContext &m_context;
    const SupervisoryOfficeDirectory &m_offices;
    ReportCommands &m_checks;
    QWidget *m_owner;
    TFormExport *m_exportDialog = nullptr;
    FileAsker m_askSave;
    UrlOpener m_openUrl;
    Clock m_clock;
    Previewer m_preview;
};

} // namespace norva
