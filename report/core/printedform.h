#pragma once

#include "report/core/reportpacket.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <utility>
#include <vector>

namespace norva {

/// One line of the printed table of the form.
struct PrintedRow
{
    enum class Kind {
        ClassGroup, ///< heading of the wastes of one danger class
        Waste,      ///< one annual row
        Total       ///< a footer line: by class I–V, then ВСЕГО
    };
    Kind kind = Kind::Waste;
    int number = 0;       ///< waste: its number in the table (1, 2, …)
    QString name;         ///< waste name, group heading or total's label
    QString code;         ///< waste: FKKO code in its grouped printed form
    QString dangerClass;  ///< waste: class as stored ("" when none)
    int classKey = 0;     ///< group and waste: danger class 0–5; total: footer row 0–5 (5 = ВСЕГО)
    std::array<std::optional<double>, kGraphCount> graphs{}; ///< waste: as stored; total: the sums
};

/// The 2-ТП (отходы) form of one organisation and year as it is printed:
/// the title page's requisites, the table with its headings, rows grouped by
/// danger class and footer totals, the burial-object figures and the
/// signature block. Shared by the workbook and the printed (PDF) form.
struct PrintedForm
{
    QString formName;  ///< "Форма № 2-ТП (отходы)"
    QString edition;   ///< "Приказ Росстата от 28.01.2011 № 17"
    QString title;     ///< "Сведения об образовании, использовании, …"
    QString year;      ///< the reporting year
    QList<std::pair<QString, QString>> respondent; ///< label → value, in print order
    /// Column headings, levels from the top separated by "|": "№ п/п", then
    /// Б, В, Г and graphs 1–15 as the annual grid heads them.
    QStringList headings;
    std::vector<PrintedRow> rows; ///< groups with their wastes, then the six totals
    QList<std::pair<QString, QString>> burial;    ///< label → figure as printed
    QList<std::pair<QString, QString>> signature; ///< label → value

    static constexpr int kColumnCount = 4 + kGraphCount;
    /// Index of the first amount column (graph 1).
    static constexpr int kFirstGraphColumn = 4;
};

PrintedForm printedForm(const ReportPacketInput &input);

/// One cell of the multi-level table heading: upper levels shared by
/// neighbouring columns are one cell spanning them; the last level (the
/// column's letter or graph number) has a row of its own; a heading of one
/// level ("№ п/п") spans every row.
struct HeadingCell
{
    int row = 0;
    int column = 0;
    int rowSpan = 1;
    int columnSpan = 1;
    QString text;
};

/// The heading cells of \a headings (levels separated by "|") and, in
/// \a rowCount, the number of heading rows.
std::vector<HeadingCell> headingLayout(const QStringList &headings, int *rowCount);

/// An amount as the form prints it: three decimals, digits grouped by
/// thin spaces, "," as the decimal separator.
QString printedAmount(double value);

} // namespace norva
