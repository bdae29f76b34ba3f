#pragma once

#include "store/disposalobjectrepository.h"

#include <QAbstractTableModel>

namespace norva {

/// The disposal objects of one quarter, edited in place and written through
/// at once: column 0 the name (NAMENV), then one check column per flag in
/// ObjectFlag order. An empty name is refused.
class DisposalObjectsModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum { NameColumn = 0, FirstFlagColumn = 1 };

    /// Loads the objects of year record \a yearId and \a quarter. Throws DbError.
    DisposalObjectsModel(TDM &dm, int yearId, int quarter, QObject *parent = nullptr);

    int yearId() const { return m_yearId; }
    int quarter() const { return m_quarter; }
    const DisposalObject &object(int row) const { return m_objects.at(row); }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    /// Writes the change at once; throws DbError when that fails.
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;

    /// Adds an object named \a name with no flags; returns its row.
    int addObject(const QString &name);
    /// Number of quarterly rows on the object of \a row.
    int rowsOn(int row);
    /// Deletes the object of \a row; its rows are left without an object.
    void removeObject(int row);
    /// Copies the objects to the next quarter; returns the number copied.
    int copyToNextQuarter();

private:
    DisposalObjectRepository m_store;
    int m_yearId;
    int m_quarter;
    QVector<DisposalObject> m_objects;
};

} // namespace norva
