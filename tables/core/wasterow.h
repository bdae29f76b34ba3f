#pragma once

#include <QLocale>
#include <QString>

#include <array>
#include <optional>

namespace norva {

/// Number of amount columns (graphs 1–15) of a waste row.
inline constexpr int kGraphCount = 15;

/// The columns of a waste row that the grids show: the classification
/// fields and the fifteen amounts in graph order.
enum class WasteColumn {
    Name,                     ///< NAME (Б)
    Fkko,                     ///< FKKO (В)
    DangerClass,              ///< DANGERCLASS (Г)
    OnStartPeriod,            ///< graph 1
    ForPeriod,                ///< graph 2
    FromOtherOrgTotal,        ///< graph 3
    FromOtherOrgImport,       ///< graph 4 (part of graph 3)
    Using,                    ///< graph 5
    Inactive,                 ///< graph 6
    ToOtherOrgTotal,          ///< graph 7, derived
    ToOtherOrgToUsing,        ///< graph 8
    ToOtherOrgToInactive,     ///< graph 9
    ToOtherOrgToStorage,      ///< graph 10
    ToOtherOrgToBurial,       ///< graph 11
    OnOwnObjectsTotal,        ///< graph 12, derived
    OnOwnObjectsToStorage,    ///< graph 13
    OnOwnObjectsToBurial,     ///< graph 14
    OnEndPeriod               ///< graph 15, derived
};

/// Column of graph \a graph (1–15).
WasteColumn graphColumn(int graph);

/// Graph number (1–15) of \a column, or 0 for NAME, FKKO and DANGERCLASS.
int graphOfColumn(WasteColumn column);

/// True for graphs 7, 12 and 15, which the system computes and no grid edits.
bool isDerivedColumn(WasteColumn column);

/// Database field name of \a column as statements spell it:
/// "NAME", "FKKO", "DANGERCLASS", "GarbageOnStartPeriod", …
QString wasteFieldName(WasteColumn column);

/// Column whose field name equals \a fieldName ignoring case
/// (the database reports names in upper case); none for other fields.
std::optional<WasteColumn> wasteColumnOfField(const QString &fieldName);

/// One row of a quarterly ("2TP_QUARTERS") or annual ("2TP") waste table.
///
/// Every field keeps the database NULL apart from a value: a null amount
/// counts as 0 in the arithmetic, but a null FKKO and an empty one are
/// treated differently by the class-editing rule.
struct WasteRow
{
    std::optional<int> id;            ///< _ID_2TP / _ID_2TPQ; null until first saved
    std::optional<int> idOrg;         ///< ID_ORG
    std::optional<int> idYear;        ///< ID_YEAR
    std::optional<int> quarter;       ///< QUARTER 1–4, quarterly rows only
    std::optional<int> idObjectNv;    ///< ID_OBJECTNV, quarterly rows only
    std::optional<int> idRow;         ///< ID_ROW, carried only
    std::optional<int> idDangerGroup; ///< ID_DANGERGROUP, carried only

    std::optional<QString> name;      ///< NAME, at most 150 characters
    std::optional<QString> fkko;      ///< FKKO, at most 50 characters
    std::optional<int> dangerClass;   ///< DANGERCLASS 0–5; 0 = no class set

    /// Graphs 1–15 at indices 0–14; use graph() for access by graph number.
    std::array<std::optional<double>, kGraphCount> amounts;

    /// Amount of graph \a n (1–15), null kept.
    std::optional<double> &graph(int n) { return amounts.at(std::size_t(n - 1)); }
    const std::optional<double> &graph(int n) const { return amounts.at(std::size_t(n - 1)); }

    /// Amount of graph \a n (1–15) with null read as 0.
    double graphValue(int n) const { return graph(n).value_or(0.0); }

    /// True when the field behind \a column is NULL.
    bool isNull(WasteColumn column) const;
};

/// Rounds \a x to \a n decimal places (0–20): the product x·10^n is formed in
/// extended precision and rounded to the nearest integer, an exact half going
/// to the even neighbour; the result is the double nearest to that integer
/// scaled back by 10^−n. A zero result is always +0. Non-finite input is
/// returned unchanged.
double roundDecimal(long double x, int n);

/// The arithmetic behind `recalc2TP`: computes graphs 7, 12 and 15 of an
/// annual row, each rounded to 3 places.
///
/// \a focused is the grid's focused column; when it is an amount column that
/// is not derived and its value is null, it is set to 0 first.
void recalcAnnual(WasteRow &row, std::optional<WasteColumn> focused = std::nullopt);

/// The arithmetic behind `recalc`: computes graphs 7, 12 and 15 of a
/// quarterly row; 7 and 12 unrounded, 15 rounded to 10 places to drop
/// floating-point residue.
void recalcQuarterly(WasteRow &row);

/// Canonical text of an annual amount just before saving (`normalizeNumberText`).
///
/// Empty text gives "0". Otherwise every "," becomes the locale's decimal
/// separator, or, when the text has no ",", every "." does. With \a round set
/// the result is parsed, rounded to 3 places and written back in the locale's
/// notation (general format, up to 15 significant digits, no grouping); a text
/// that does not parse is returned as it stands after the separator step.
QString normalizeNumberText(const QString &text, bool round, const QLocale &locale = QLocale());

/// Save rule of every waste row: a missing organisation, year or (for a
/// quarterly row, \a quarter given) quarter becomes the open one.
void fillRowOwner(WasteRow &row, int orgId, int yearId, std::optional<int> quarter = std::nullopt);

/// Save rule of an annual row: an empty class becomes 0 and every typed
/// amount passes normalizeNumberText() with rounding, as the text the field
/// would hold (empty for NULL, general format with 15 significant digits).
void normalizeAnnualRow(WasteRow &row, const QLocale &locale = QLocale());

/// Value of an amount cell from the text the user typed (`CheckSetText`).
///
/// Empty text gives 0. Otherwise the text is read as a decimal number
/// whatever the locale: sign, digits, one decimal separator "," or ".",
/// exponent; blanks (also no-break and thin spaces used to group digits) are
/// ignored. Returns no value when the text does not parse (letters, two
/// separators, blanks only), is not finite or exceeds 1.7e308 in magnitude:
/// the cell then keeps its previous value and the editor says why.
std::optional<double> checkSetText(const QString &text);

/// Why \a text is refused as an amount, in the user's words; empty when
/// checkSetText() accepts it.
QString amountRefusal(const QString &text);

/// True for a code that heads a section of the FKKO catalogue (its last
/// digit, the place of the danger class, is 0): such a code is never a waste.
bool isCatalogueHeading(const QString &fkko);

/// Danger class implied by an FKKO catalogue code: the value of its last
/// character. No value when the code is empty or ends in a non-digit.
std::optional<int> dangerClassOfCode(const QString &fkko);

/// The two grids that apply the class-editing rule.
enum class WasteGrid { Quarterly, Annual };

/// Decision of `updateDangerClassEditing`: the grid-wide editing permission
/// for the focused cell of \a row.
///
/// Returns no value when the permission must stay as it is: no focused
/// column, or (annual grid only) the focused cell is null. Otherwise true
/// (allowed) for any column but DANGERCLASS; for DANGERCLASS false when FKKO
/// is null or is a non-empty code whose last character is not "0", and true
/// for an empty code or one ending in "0".
std::optional<bool> dangerClassEditable(WasteGrid grid, const WasteRow &row,
                                        std::optional<WasteColumn> focused);

/// True when \a fkko ends in "0": a code that leaves the danger class to the user.
bool codeLeavesClassOpen(const QString &fkko);

/// The class lock of an own waste (`GARBAGE`): its CLASS_DANGER may be
/// changed while it has no base code, always under the setting
/// EnableChangeNotZero, and otherwise only for a code ending in "0" (an
/// empty code locks the class, unlike in the waste grids).
bool ownWasteClassEditable(const std::optional<QString> &fkko, bool enableChangeNotZero);

/// True when the cell of \a column in \a row is to be painted invalid
/// (`isInvalidCell`): a danger class of 0 (null reads as 0), graph 4 above
/// graph 3, or a negative graph 7, 12 or 15. No rounding is applied.
bool isInvalidCell(const WasteRow &row, WasteColumn column);

} // namespace norva
