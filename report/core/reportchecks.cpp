/*
 * Decides, from facts gathered before a report is written, whether it is ready, needs the user's
 * confirmation or is blocked, and supplies the texts to show. checkReport fills a
 * ReportCheckOutcome, which state(), blockingTexts() and warningTexts() then read.
 */
#include "report/core/reportchecks.h"

namespace norva {

const QString kUndefinedClassFinding = QStringLiteral(
    "В таблице присутствуют вещества с неопределенным классом опасности (0). Укажите класс опасности для этих "
    "веществ (в графе «Г» ячейки выделены красным цветом).");
const QString kUndefinedClassQuestion =
    kUndefinedClassFinding + QStringLiteral("\n\nПродолжить формирование отчета?");
const QString kImpossibleAmounts = QStringLiteral(
    "В таблице присутствуют вещества с недопустимым значением в 3(4) и 15 графах (выделены красным цветом). "
    "Формирование отчета невозможно.");

ReportState ReportCheckOutcome::state() const
{
    // Blocking wins, so impossible amounts together with an undefined class give Blocked.
    if (impossibleAmounts || !required.isEmpty())
        return ReportState::Blocked;
    if (undefinedDangerClass || !desirable.isEmpty())
        return ReportState::NeedsConfirmation;
    return ReportState::Ready;
}

QStringList ReportCheckOutcome::blockingTexts() const
{
    QStringList texts;
    if (impossibleAmounts)
        texts << kImpossibleAmounts;
    return texts + required;
}

QStringList ReportCheckOutcome::warningTexts() const
{
    QStringList texts;
    if (undefinedDangerClass)
        texts << kUndefinedClassFinding;
    return texts + desirable;
}

ReportCheckOutcome checkReport(const ReportCheckFacts &facts)
{
    ReportCheckOutcome outcome;
    // The class flag is copied before the early return, so warningTexts still shows it even when
    // the outcome is blocked.
    outcome.undefinedDangerClass = facts.undefinedDangerClass;
    outcome.impossibleAmounts = facts.impossibleAmounts;
    // The window stops at the impossible amounts before the requisites are looked at.
    if (outcome.impossibleAmounts)
        return outcome;
    outcome.required = requiredFindings(facts.org, facts.year) + controlCharacterFindings(facts.org, facts.year, facts.rows);
    // Desirable findings are gathered only when nothing required failed, so an outcome blocked by
    // requisites lists none.
    if (outcome.required.isEmpty())
        outcome.desirable = desirableFindings(facts.year);
    return outcome;
}

} // namespace norva
