#pragma once

#include "report/core/printedform.h"

#include <QString>

namespace norva {

/// Writes \a form as a workbook (.xlsx) to \a path: a title sheet and the
/// table sheet with merged multi-level headings, the rows grouped by danger
/// class, the totals as formulas with their computed values, the burial
/// figures and the signature block; A4 landscape with the headings repeated
/// on every printed page.
///
/// The workbook is written to a temporary file in the same folder that takes
/// the final name (replacing a file of that name) only once complete.
/// Returns an empty text on success, otherwise the reason; then a file
/// already under the final name stays as it was and no temporary file remains.
QString writeFormWorkbook(const PrintedForm &form, const QString &path);

} // namespace norva
