#pragma once

#include <QAbstractTableModel>
#include <QSqlRecord>
#include <QVector>
#include <functional>

namespace norva {

class TDM;

/// The organisation's own wastes ("select * from GARBAGE where ID_ORG = ?"):
/// fully fetched, editable, each row saved through to the work database as
/// soon as it is posted and each deletion at once.
///
/// Edits go into a row buffer; submitRow() saves it. A new row whose
/// "_ID_GARBAGE" is NULL gets the next generator value just before it is
/// saved, a NULL CLASS_DANGER becomes 0 and a NULL ID_ORG the current
/// organisation. The danger class of the current row is locked or unlocked
/// from its FKKO whenever the current row changes and after every save.
class OwnWasteModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    static const QString kKeyField; ///< "_ID_GARBAGE"

    explicit OwnWasteModel(TDM &dm, QObject *parent = nullptr);

    /// The current organisation of the work context (for ID_ORG defaults).
    void setCurrentOrg(std::function<int()> currentOrg) { m_currentOrg = std::move(currentOrg); }
    /// The setting EnableChangeNotZero; off while none is set.
    void setEnableChangeNotZero(std::function<bool()> setting) { m_enableChangeNotZero = std::move(setting); }

    /// Fetches the wastes of \a orgId; the current row becomes the first one.
    void open(int orgId);
    void close();
    bool isOpen() const { return m_open; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// Changes the row buffer; the key column and a locked danger class refuse.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    /// Inserts unsaved empty rows (every field NULL).
    bool insertRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    /// Deletes the rows from the database at once (unsaved ones just vanish).
    bool removeRows(int row, int count, const QModelIndex &parent = QModelIndex()) override;
    /// Saves every changed row (views call it when the current row changes).
    /// Throws DbError like submitRow().
    bool submit() override;

    /// Column of \a field, -1 when there is none.
    int fieldIndex(const QString &field) const;
    QVariant value(int row, const QString &field) const;
    bool setValue(int row, const QString &field, const QVariant &value);

    /// Appends an empty row and makes it current; returns its row.
    int appendRow();
    /// Saves row \a row if it is new or changed. Throws DbError; the row then
    /// stays pending (a drawn identifier is kept).
    void submitRow(int row);
    bool isPending(int row) const;

    int currentRow() const { return m_current; }
    /// Moves the current row. The row it leaves is saved first when changed,
    /// or dropped when it is new and untouched.
    void setCurrentRow(int row);

    /// Whether CLASS_DANGER of the current row may be changed.
    bool isClassDangerEditable() const { return m_classDangerEditable; }

signals:
    void currentChanged(int row);

private:
    struct Row
    {
        QVector<QVariant> values;
        QVariant savedKey; ///< key in the database; null for an unsaved row
        bool changed = false;
    };

    Row emptyRow() const;
    bool rowRuleEditable(int row) const;
    void updateLock();
    void applyDefaults(Row &r);

    TDM &m_dm;
    std::function<int()> m_currentOrg;
    std::function<bool()> m_enableChangeNotZero;
    QSqlRecord m_fields;
    QVector<Row> m_rows;
    int m_keyColumn = -1;
    int m_classColumn = -1;
    int m_fkkoColumn = -1;
    int m_orgColumn = -1;
    int m_current = -1;
    bool m_open = false;
    bool m_classDangerEditable = true;
};

} // namespace norva
