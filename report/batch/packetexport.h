#pragma once

#include "report/core/reportchecks.h"
#include "report/core/reportpacket.h"

#include <QDateTime>
#include <QSet>
#include <QString>

namespace norva {

class Database;
class SupervisoryOfficeDirectory;

/// What writing one report packet came to.
struct PacketWriteOutcome
{
    enum class Status {
        Written,       ///< the file is complete under its final name
        OfficeUnknown, ///< the year's office is not in the directory; folders made, no file
        Failed         ///< see reason
    };
    Status status = Status::Failed;
    QString path;                ///< the packet file (absolute)
    QString reason;              ///< Failed: what and why; empty when nothing more is known
    bool officeInactive = false; ///< Written with an empty RPN_TO
    int rows = 0;                ///< fact rows in the packet
};

class ReportRepository;

/// Writes the packets of one run, one after another, through one
/// repository (its statements prepared once) and making each folder once.
class PacketFileWriter
{
public:
    PacketFileWriter(ReportRepository &report, const SupervisoryOfficeDirectory &offices)
        : m_report(report), m_offices(offices)
    {
    }

    /// As writeReportPacketFile().
    PacketWriteOutcome write(int orgId, int yearId, const QString &reportsRoot, const QDateTime &moment,
                             const PacketProgress &progress = {}, const ReportCheckFacts *checked = nullptr);

private:
    ReportRepository &m_report;
    const SupervisoryOfficeDirectory &m_offices;
    QSet<QString> m_madeFolders;
};

/// Writes the packet of \a orgId and \a yearId at \a moment into
/// "<reportsRoot>/<INN-KPP>/<year>/<file name>", creating the three folders
/// level by level (the parent of \a reportsRoot must exist). The window
/// command and the command line both write through here. The requisites and
/// rows are read afresh, or taken from \a checked when the checks just read
/// them. Never throws.
PacketWriteOutcome writeReportPacketFile(Database &work, const SupervisoryOfficeDirectory &offices, int orgId,
                                         int yearId, const QString &reportsRoot, const QDateTime &moment,
                                         const PacketProgress &progress = {},
                                         const ReportCheckFacts *checked = nullptr);

/// Creates the folders \a levels below \a base one by one (those that exist
/// are kept). Empty on success, else «Не удалось создать папку «…».» and the
/// system's reason. Folders in \a made are taken as made already, and those
/// made are added to it.
QString makeReportFolders(const QString &base, const QStringList &levels, QSet<QString> *made = nullptr);

extern const QString kPacketFailed;   ///< "Возникли ошибки при формировании отчета."
extern const QString kOfficeUnknown;  ///< "Не удалось определить код управления РПН."

} // namespace norva
