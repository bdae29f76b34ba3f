/*
 * Passes the own-waste model through row for row and column for column, and changes only how it is
 * shown: headings for three named fields, and a grouped, yellow, read-only base-code column. Its
 * submit turns a database error into a message and false instead of an exception.
 */
#include "tables/ownwastecolumns.h"

#include "common/messages.h"
#include "store/dberror.h"
#include "store/ownwastemodel.h"
#include "tables/core/fkkocode.h"

#include <QColor>

namespace norva {

namespace {
const QString kFkko = QStringLiteral("FKKO");
const QString kName = QStringLiteral("NAME");
const QString kClass = QStringLiteral("CLASS_DANGER");
} // namespace

OwnWasteColumns::OwnWasteColumns(OwnWasteModel &own, QObject *parent) : QIdentityProxyModel(parent), m_own(own)
{
    setSourceModel(&own);
}

QVariant OwnWasteColumns::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole) {
        // Columns are looked up by field name on every call; a field the model lacks gives -1,
        // which matches no section, so that section keeps the source's heading.
        if (section == m_own.fieldIndex(kFkko))
            return QStringLiteral("Базовый код ФККО");
        if (section == m_own.fieldIndex(kName))
            return QStringLiteral("Наименование");
        if (section == m_own.fieldIndex(kClass))
            return QStringLiteral("Класс опасности");
    }
    return QIdentityProxyModel::headerData(section, orientation, role);
}

QVariant OwnWasteColumns::data(const QModelIndex &index, int role) const
{
    if (index.isValid() && index.column() == m_own.fieldIndex(kFkko)) {
        if (role == Qt::BackgroundRole)
            return QColor(255, 255, 128);
        const QVariant code = QIdentityProxyModel::data(index, role);
        // Only the display text is grouped; the edit role and null codes pass through as stored.
        if (role == Qt::DisplayRole && !code.isNull())
            return groupedFkkoCode(code.toString());
        return code;
    }
    return QIdentityProxyModel::data(index, role);
}

Qt::ItemFlags OwnWasteColumns::flags(const QModelIndex &index) const
{
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    if (index.isValid() && index.column() == m_own.fieldIndex(kFkko))
        f &= ~Qt::ItemIsEditable;
    return f;
}

bool OwnWasteColumns::submit()
{
    try {
        return m_own.submit();
    } catch (const DbError &e) {
        showError(e.message());
        return false;
    }
}

} // namespace norva
