#pragma once

#include "tables/wastetablemodel.h"

namespace norva {

/// The annual table ("2TP") of one reporting year: fully fetched, edited in
/// place and written through to the work database at once.
///
/// Columns are the WasteColumn values in order: NAME, FKKO, DANGERCLASS and
/// graphs 1–15. NAME, FKKO and the derived graphs 7, 12, 15 are read-only;
/// the class is editable as the class-editing rule allows. Every accepted
/// edit saves its row: a missing identifier is drawn from GEN_ID_2TP, a
/// missing organisation or year becomes the open one, an empty class 0, the
/// typed amounts are rounded to 0.001 (empty → 0) and the derived graphs
/// are recomputed. Opening recomputes the derived graphs of every row and
/// stores them in one transaction.
class AnnualTableModel : public WasteTableModel
{
    Q_OBJECT
public:
    explicit AnnualTableModel(TDM &dm, QObject *parent = nullptr);

    /// Heading of \a column with its levels separated by "|".
    static QString heading(WasteColumn column);

    /// Loads the rows of year record \a yearId; new rows get \a orgId and \a yearId.
    /// Throws DbError.
    void open(int orgId, int yearId);

    /// Deletes every row of the open year from the database and reloads.
    void clearYear();

    // WasteTarget
    bool hasWaste(const QString &fkko) override;

    /// Rows are grouped by danger class.
    int groupColumn() const override { return int(WasteColumn::DangerClass); }
    QString groupRowText(const QString &value, int count) const override { return classGroupText(value, count); }
    /// "Класс опасности: 4 [3]".
    static QString classGroupText(const QString &value, int count);

protected:
    WasteGrid gridKind() const override { return WasteGrid::Annual; }
    QString columnHeading(WasteColumn column) const override { return heading(column); }
    void recalcRow(WasteRow &row) const override { recalcAnnual(row); }
    void reopen() override;
    QString amountText(double value) const override;
    void applySaveRules(WasteRow &row) const override;
    QColor plainBackground() const override { return QColor(247, 247, 247); }
};

} // namespace norva
