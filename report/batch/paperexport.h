#pragma once

#include "report/core/printedform.h"
#include "report/core/reportchecks.h"

#include <QDateTime>
#include <QString>

namespace norva {

class Database;
class SupervisoryOfficeDirectory;

/// Everything the report of \a orgId and \a yearId is made of, read afresh
/// (or the requisites and rows from \a checked), at \a moment; the office is
/// the directory's entry of the year's office, empty when unknown.
ReportPacketInput loadReportInput(Database &work, const SupervisoryOfficeDirectory &offices, int orgId, int yearId,
                                  const QDateTime &moment, const ReportCheckFacts *checked = nullptr);

/// The file name of the report on paper: the packet's name with \a extension (".xlsx", ".pdf").
QString reportPaperFileName(const ReportPacketInput &input, const QString &extension);

/// What writing one form on paper came to.
struct PaperWriteOutcome
{
    QString path;   ///< the file (absolute)
    QString reason; ///< empty when written
};

/// Writes the form of \a orgId and \a yearId at \a moment as a workbook
/// (\a extension ".xlsx") or a PDF (".pdf") into
/// "<reportsRoot>/<INN-KPP>/<year>/", creating the folders level by level,
/// through a temporary file. A PDF needs a QGuiApplication (fonts).
PaperWriteOutcome writeReportPaperFile(Database &work, const SupervisoryOfficeDirectory &offices, int orgId,
                                       int yearId, const QString &reportsRoot, const QDateTime &moment,
                                       const QString &extension, const ReportCheckFacts *checked = nullptr);

/// Writes \a form as PDF to \a path through a temporary file in the same
/// folder; \a progress as FormPainter's. Empty on success, else the reason.
QString writeFormPdf(const PrintedForm &form, const QString &path,
                     const std::function<bool(int, int)> &progress = {});

} // namespace norva
