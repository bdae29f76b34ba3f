#pragma once

#include "tables/wastetablemodel.h"

#include <QHash>

namespace norva {

/// One quarter of a reporting year ("2TP_QUARTERS"), with the names of the
/// quarter's disposal objects ("ObjectsNV") looked up for its rows.
///
/// Columns: the WasteColumn values, then "Квартал" (QUARTER), "Объект НВ"
/// (the object's NAMENV, empty when the row's object is unknown; it takes an
/// object's id, or a null value for none, and saves the row) and
/// ID_OBJECTNV. Graph 1 is read-only besides NAME, FKKO and the derived
/// graphs. Amounts are kept at full precision and shown with up to 15
/// significant digits. Every save recomputes the derived graphs with the
/// quarterly rounding; a missing identifier is drawn from GEN_ID_2TPQ.
/// Rows from the catalogue are inserted before the current row and belong
/// to the open quarter and to the current row's disposal object.
class QuarterlyTableModel : public WasteTableModel
{
    Q_OBJECT
public:
    /// Columns after the WasteColumn ones.
    enum ExtraColumn { QuarterColumn = int(WasteColumn::OnEndPeriod) + 1, ObjectNVColumn, IdObjectNVColumn };

    explicit QuarterlyTableModel(TDM &dm, QObject *parent = nullptr);

    /// Heading of \a column in the quarterly grid, levels separated by "|".
    static QString heading(WasteColumn column);

    /// Loads the rows and disposal objects of year record \a yearId and
    /// \a quarter; new rows get \a orgId, \a yearId and \a quarter. Throws DbError.
    void open(int orgId, int yearId, int quarter);
    int quarter() const { return m_quarter; }

    /// Deletes the open quarter's rows and disposal objects (one transaction) and reloads.
    void clearQuarter();

    /// Name of disposal object \a id of the open quarter; empty when unknown.
    QString objectName(const std::optional<int> &id) const;
    /// Disposal object given to the next new row: that of the current row, 0 without one.
    int currentObjectNV() const;
    /// Identifier and name of each disposal object of the open quarter, by name.
    QVector<QPair<int, QString>> objectChoices() const;

    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    // WasteTarget
    bool hasWaste(const QString &fkko) override;
    bool isQuarterly() const override { return true; }

    /// Rows are grouped by disposal object name.
    int groupColumn() const override { return ObjectNVColumn; }
    QString groupRowText(const QString &value, int count) const override { return objectGroupText(value, count); }
    /// "Объект НВ: Полигон [3]"; rows without an object give "Объект НВ:  [3]".
    static QString objectGroupText(const QString &value, int count);

protected:
    WasteGrid gridKind() const override { return WasteGrid::Quarterly; }
    QString columnHeading(WasteColumn column) const override { return heading(column); }
    void recalcRow(WasteRow &row) const override;
    QString amountText(double value) const override;
    void applySaveRules(WasteRow &row) const override;
    bool isReadOnlyGraph(int graph) const override { return graph == 1; }
    QColor plainBackground() const override;
    int extraColumnCount() const override { return 3; }
    QString extraHeading(int extra) const override;
    QVariant extraData(const WasteRow &row, int extra) const override;
    int newRowPosition() const override;
    void initNewRow(WasteRow &row) const override;
    int totalsQuarter() const override { return m_quarter; }
    void reopen() override;

private:
    int m_quarter = 1;
    QHash<int, QString> m_objects; ///< NAMENV by _ID_OBJECTNV of the open quarter
};

} // namespace norva
