/*
 * Writes report packet files below a reports root and makes their folders. writeReportPacketFile
 * wraps a PacketFileWriter. Its write reads the requisites, checks the target path, makes the
 * root, INN-KPP and year folders, finds the office, then streams the fact rows into a QSaveFile.
 * Failures inside write end up as PacketWriteOutcome fields, never as exceptions. The writer's
 * folder set lets one run skip folders it has already made.
 */
#include "report/batch/packetexport.h"

#include "report/core/packetvalues.h"
#include "report/core/reportfile.h"
#include "report/core/supervisoryoffice.h"
#include "store/reportrepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <filesystem>
#include <system_error>

namespace norva {

const QString kPacketFailed = QStringLiteral("Возникли ошибки при формировании отчета.");
const QString kOfficeUnknown = QStringLiteral("Не удалось определить код управления РПН.");

namespace {

/// The packet could not be written; the text says what and why.
class PacketFileError : public std::runtime_error
{
public:
    explicit PacketFileError(const QString &what) : std::runtime_error(what.toStdString()), m_what(what) {}
    QString text() const { return m_what; }

private:
    QString m_what;
};

[[noreturn]] void fileNotWritten(const QString &path, const QString &reason)
{
    throw PacketFileError(
        QStringLiteral("Не удалось записать файл «%1».\n%2").arg(QDir::toNativeSeparators(path), reason));
}

/// Writes the packet file whole: made straight into a temporary file in its
/// folder, which takes the final name only once complete. Returns the
/// number of fact rows written.
int writePacketFile(const QString &path, const ReportPacketInput &in, const PacketProgress &progress)
{
    QSaveFile file(path);
    // Never write in place: a failure must not touch the final name.
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly))
        fileNotWritten(path, file.errorString());
    const int rows = writeReportPacketTo(file, in, progress);
    // A failed write leaves the file in error: commit() then refuses and removes it.
    if (!file.commit())
        fileNotWritten(path, file.errorString());
    return rows;
}

} // namespace

// Each level extends the previous path: levels {"a","b"} under base "/r" try "/r/a", then
// "/r/a/b". The loop stops at the first failure and returns its text; folders made before it stay.
QString makeReportFolders(const QString &base, const QStringList &levels, QSet<QString> *made)
{
    QString path = base;
    for (const QString &level : levels) {
        path += QLatin1Char('/') + level;
        // A path already in made is skipped without touching the file system.
        if (made && made->contains(path))
            continue;
        std::error_code error;
        std::filesystem::create_directory(QFile::encodeName(path).toStdString(), error);
        // An existing path is no error for create_directory, so a file that stands where a folder
        // should be is reported as not_a_directory.
        if (!error && !QFileInfo(path).isDir())
            error = std::make_error_code(std::errc::not_a_directory);
        if (error)
            return QStringLiteral("Не удалось создать папку «%1».\n%2")
                .arg(QDir::toNativeSeparators(path), QString::fromLocal8Bit(error.message().c_str()));
        if (made)
            made->insert(path);
    }
    return {};
}

PacketWriteOutcome writeReportPacketFile(Database &work, const SupervisoryOfficeDirectory &offices, int orgId,
                                         int yearId, const QString &reportsRoot, const QDateTime &moment,
                                         const PacketProgress &progress, const ReportCheckFacts *checked)
{
    ReportRepository report(work);
    return PacketFileWriter(report, offices).write(orgId, yearId, reportsRoot, moment, progress, checked);
}

PacketWriteOutcome PacketFileWriter::write(int orgId, int yearId, const QString &reportsRoot, const QDateTime &moment,
                                           const PacketProgress &progress, const ReportCheckFacts *checked)
{
    PacketWriteOutcome outcome;
    ReportPacketInput in;
    in.moment = moment;
    try {
        // With checked, the organisation and year come from the checks' own read instead of the
        // repository.
        in.org = checked ? checked->org : m_report.organisation(orgId);
        in.year = checked ? checked->year : m_report.year(yearId);
        // The year text becomes a number for the folder and file name; text that is not a number
        // gives 0.
        const int year = in.year.year.toInt();
        // Cleaning the absolute path drops "." and ".." segments, so the root and its parent are
        // fixed paths: "out/../rep" becomes "<current folder>/rep".
        const QFileInfo rootInfo(QDir::cleanPath(QDir(reportsRoot).absolutePath()));
        const QString root = rootInfo.absoluteFilePath();
        const QStringList levels{innKppFolderName(in.org.inn, in.org.kpp), QString::number(year)};
        outcome.path = root + QLatin1Char('/') + levels.join(QLatin1Char('/')) + QLatin1Char('/')
            + reportFileName(in.year.okato, in.org.sname, year, in.moment);
        // The check comes before any folder is made, so a refused path leaves nothing behind.
        if (!liesInside(outcome.path, root))
            throw PacketFileError(QStringLiteral("Путь к файлу отчета «%1» выходит за пределы папки «%2».")
                                      .arg(QDir::toNativeSeparators(outcome.path), QDir::toNativeSeparators(root)));
        // Folder creation starts at the root's parent with the root's name as the first level, so
        // a missing root is created but its parent must exist.
        if (const QString reason =
                makeReportFolders(rootInfo.absolutePath(), QStringList{rootInfo.fileName()} + levels, &m_madeFolders);
            !reason.isEmpty())
            throw PacketFileError(reason);

        const int office = m_offices.findByShortName(in.year.office);
        // The folders exist by now; an unknown office returns OfficeUnknown with no file and an
        // empty reason.
        if (office < 0) {
            outcome.status = PacketWriteOutcome::Status::OfficeUnknown;
            return outcome;
        }
        in.office = m_offices.at(office);

        in.burial = m_report.burialFigures(yearId);
        if (checked) {
            // The rows the checks read, handed on without a copy.
            in.factCount = int(checked->rows.size());
            in.factSource = [checked](const PacketFactVisitor &visit) {
                for (const WasteRow &row : checked->rows)
                    visit(row);
            };
        } else {
            // Read as they are written: the rows are never all in memory. Only
            // a progress display needs their number beforehand.
            in.factCount = progress ? m_report.annualRowCount(yearId) : 0;
            // The lambda is only called inside writePacketFile below, while this writer and its
            // repository are alive.
            in.factSource = [this, yearId](const PacketFactVisitor &visit) { m_report.forEachAnnualRow(yearId, visit); };
        }
        outcome.rows = writePacketFile(outcome.path, in, progress);
    } catch (const PacketFileError &e) {
        outcome.reason = e.text();
        return outcome;
    } catch (const PacketError &e) {
        outcome.reason = e.reason();
        return outcome;
    } catch (const std::exception &) {
        return outcome;
    }
    outcome.status = PacketWriteOutcome::Status::Written;
    // Only a written packet reports whether its office is inactive.
    outcome.officeInactive = !in.office.isActive();
    return outcome;
}

} // namespace norva
