#pragma once

#include "common/workcontext.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>

class QUrl;
class QWidget;

namespace norva {

class SupervisoryOfficeDirectory;
class TDM;

/// The main window's report commands: the checks before a report, the XML
/// packet and the report folder of the current organisation and year.
class ReportCommands : public QObject
{
    Q_OBJECT
public:
    /// Asks the desktop to open a folder; false when it could not.
    using UrlOpener = std::function<bool(const QUrl &)>;
    /// The moment of generation (the current date and time by default).
    using Clock = std::function<QDateTime()>;
    /// Asks for the packet files to import (a file dialog by default); none: cancelled.
    using FileChooser = std::function<QStringList(QWidget *owner)>;

    /// Packets with at least this many rows are written under a progress dialog.
    static constexpr int kLargePacketRows = 500;

    /// \a owner is the window over which messages appear.
    ReportCommands(TDM &dm, WorkContext &context, const SupervisoryOfficeDirectory &offices,
                   QWidget *owner, QObject *parent = nullptr);

    /// Replaces the desktop's "open" action (QDesktopServices by default).
    void setUrlOpener(UrlOpener opener) { m_openUrl = std::move(opener); }
    /// Replaces the clock.
    void setClock(Clock clock) { m_clock = std::move(clock); }
    /// Replaces the file dialog of the import.
    void setFileChooser(FileChooser chooser) { m_chooseFiles = std::move(chooser); }

    /// "Сформировать отчет в XML": the checks, then the packet.
    void sRB_exportToXMLClick();

    /// The checks before a report of the current year; true when the packet
    /// may be built. Shows its own messages; a database error propagates.
    bool checkReportData();

    /// Writes the packet of the current organisation and year into its report
    /// folder and offers to open the folder. Shows its own messages.
    void writeReportPacket();

    /// "Отрыть папку с отчетом": opens the current report folder when every
    /// level of it exists; never creates one.
    void sB_OpenExcelDirClick();

    /// "Импортировать из XML": reads the chosen packets into the work
    /// database, each as one transaction; a filled annual table is replaced
    /// only after the user confirms. Ends with a message listing the result.
    void sRB_ImportFromXMLClick();

signals:
    /// Packets went in: the organisations and years they touched.
    void packetsImported(const QList<int> &orgIds, const QList<int> &yearIds);

private:
    TDM &m_dm;
    WorkContext &m_context;
    const SupervisoryOfficeDirectory &m_offices;
    QWidget *m_owner;
    UrlOpener m_openUrl;
    Clock m_clock;
    FileChooser m_chooseFiles;
};

} // namespace norva
