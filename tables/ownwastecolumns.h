#pragma once

#include <QIdentityProxyModel>

namespace norva {

class OwnWasteModel;

/// The own wastes as their grid shows them: Russian headings, the base code
/// read-only on its yellow background, saves that report a database error
/// instead of throwing into the event loop.
class OwnWasteColumns : public QIdentityProxyModel
{
    Q_OBJECT
public:
    OwnWasteColumns(OwnWasteModel &own, QObject *parent = nullptr);

    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool submit() override;

private:
    OwnWasteModel &m_own;
};

} // namespace norva
