#pragma once

#include "report/core/reportpacket.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace norva {

/// What the checks before a report read: the two questions about the annual
/// rows, the requisites and the rows themselves.
struct ReportCheckFacts
{
    bool undefinedDangerClass = false; ///< a row of danger class 0
    bool impossibleAmounts = false;    ///< graph 4 above graph 3 or graph 15 below zero
    ReportOrganisation org;
    ReportYear year;
    std::vector<WasteRow> rows;
};

/// Where a report stands after the checks.
enum class ReportState {
    Ready,             ///< nothing to confirm: the packet may be written
    NeedsConfirmation, ///< the user may go on past the warnings
    Blocked            ///< no way past: the packet cannot be written
};

/// The outcome of the checks before a report, in the order the window asks:
/// the danger-class question, the impossible amounts, the required
/// requisites, then the desirable ones (only when nothing above blocks).
struct ReportCheckOutcome
{
    bool undefinedDangerClass = false;
    bool impossibleAmounts = false;
    QStringList required;  ///< failed required tests and control-character findings
    QStringList desirable; ///< failed desirable tests

    ReportState state() const;
    /// Texts that stop the report: the impossible-amount text, then the
    /// required findings.
    QStringList blockingTexts() const;
    /// Texts the user may go past: the danger-class text, then the desirable
    /// findings.
    QStringList warningTexts() const;
};

/// Runs the checks over \a facts. The one place that decides which finding
/// blocks and which only asks.
ReportCheckOutcome checkReport(const ReportCheckFacts &facts);

/// Rows without a danger class, as a finding (no question at its end).
extern const QString kUndefinedClassFinding;
/// The window's question about rows without a danger class.
extern const QString kUndefinedClassQuestion;
/// Rows whose amounts make the report impossible.
extern const QString kImpossibleAmounts;

} // namespace norva
