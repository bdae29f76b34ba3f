/*
 * Makes the printed form of a report as a PDF or a workbook, in the same folder layout as the
 * packet file. loadReportInput reads the requisites and all fact rows into memory.
 * reportPaperFileName takes the packet file's base name. writeReportPaperFile checks the path,
 * makes the folders, builds the form and picks the writer by extension. Every failure comes back
 * as text in PaperWriteOutcome.
 */
#include "report/batch/paperexport.h"

#include "report/batch/packetexport.h"
#include "report/core/packetvalues.h"
#include "report/core/reportfile.h"
#include "report/core/supervisoryoffice.h"
#include "report/paper/formpainter.h"
#include "report/paper/formworkbook.h"
#include "store/reportrepository.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPdfWriter>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace norva {

ReportPacketInput loadReportInput(Database &work, const SupervisoryOfficeDirectory &offices, int orgId, int yearId,
                                  const QDateTime &moment, const ReportCheckFacts *checked)
{
    ReportRepository report(work);
    ReportPacketInput in;
    in.moment = moment;
    in.org = checked ? checked->org : report.organisation(orgId);
    in.year = checked ? checked->year : report.year(yearId);
    in.burial = report.burialFigures(yearId);
    // All fact rows are held in memory here, since the printed form is built whole.
    in.facts = checked ? checked->rows : report.annualRows(yearId);
    // An unknown office leaves in.office as default-constructed; the form is still produced.
    if (const int office = offices.findByShortName(in.year.office); office >= 0)
        in.office = offices.at(office);
    return in;
}

QString reportPaperFileName(const ReportPacketInput &in, const QString &extension)
{
    const QString packet = reportFileName(in.year.okato, in.org.sname, in.year.year.toInt(), in.moment);
    // completeBaseName drops only the last suffix: "a.b.xml" with ".pdf" gives "a.b.pdf".
    return QFileInfo(packet).completeBaseName() + extension;
}

QString writeFormPdf(const PrintedForm &form, const QString &path, const std::function<bool(int, int)> &progress)
{
    const QFileInfo target(path);
    // The temporary file sits in the target folder, so the rename below stays within one file
    // system; Qt replaces "XXXXXX" with a unique part.
    QTemporaryFile probe(target.absoluteDir().filePath(target.fileName() + QStringLiteral(".XXXXXX")));
    if (!probe.open())
        return probe.errorString();
    const QString temporary = probe.fileName();
    // Kept after closing so QPdfWriter can write under its name; it is removed below only on
    // failure.
    probe.setAutoRemove(false);
    probe.close();
    int pages = 0;
    {
        // The inner scope destroys the writer, which finishes the PDF before the rename.
        QPdfWriter pdf(temporary);
        pdf.setTitle(form.formName);
        FormPainter::preparePage(pdf);
        pages = FormPainter(form).paint(pdf, progress);
    }
    QString reason;
    // A count of zero pages is taken as painting stopped before the end.
    if (pages == 0)
        reason = QStringLiteral("Формирование PDF прервано.");
    else if (std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) != 0)
        reason = QString::fromLocal8Bit(std::strerror(errno));
    // On success the temporary name is gone after the rename; on failure it is removed, so no
    // partial file stays.
    if (!reason.isEmpty())
        QFile::remove(temporary);
    return reason;
}

PaperWriteOutcome writeReportPaperFile(Database &work, const SupervisoryOfficeDirectory &offices, int orgId,
                                       int yearId, const QString &reportsRoot, const QDateTime &moment,
                                       const QString &extension, const ReportCheckFacts *checked)
{
    PaperWriteOutcome outcome;
    const ReportPacketInput in = loadReportInput(work, offices, orgId, yearId, moment, checked);
    const QFileInfo rootInfo(QDir::cleanPath(QDir(reportsRoot).absolutePath()));
    const QString root = rootInfo.absoluteFilePath();
    const QStringList levels{innKppFolderName(in.org.inn, in.org.kpp), in.year.year};
    outcome.path = root + QLatin1Char('/') + levels.join(QLatin1Char('/')) + QLatin1Char('/')
                   + reportPaperFileName(in, extension);
    if (!liesInside(outcome.path, root)) {
        outcome.reason = QStringLiteral("Путь к файлу отчета «%1» выходит за пределы папки «%2».")
                             .arg(QDir::toNativeSeparators(outcome.path), QDir::toNativeSeparators(root));
        return outcome;
    }
    // No set of made folders is passed, so each call checks every level again.
    outcome.reason = makeReportFolders(rootInfo.absolutePath(), QStringList{rootInfo.fileName()} + levels);
    if (!outcome.reason.isEmpty())
        return outcome;
    const PrintedForm form = printedForm(in);
    // Any extension other than ".pdf" goes to the workbook writer.
    const QString reason = extension == QLatin1String(".pdf") ? writeFormPdf(form, outcome.path)
                                                              : writeFormWorkbook(form, outcome.path);
    // The writer's reason is wrapped with the full path; an empty reason leaves the outcome
    // without error text.
    if (!reason.isEmpty())
        outcome.reason = QStringLiteral("Не удалось сохранить отчет в файле «%1».\n%2")
                             .arg(QDir::toNativeSeparators(outcome.path), reason);
    return outcome;
}

} // namespace norva
