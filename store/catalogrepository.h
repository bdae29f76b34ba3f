#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace norva {

class Database;

/// Rows of a classifier query: the texts of a fixed number of columns, row
/// after row in one flat vector.
struct ClassifierRows
{
    int columns = 0;
    std::vector<QString> cells;
};

/// The classifiers of the service database: the FKKO waste catalogue, OKATO
/// and OKOGU. Reads only; every method throws DbError when the engine refuses.
class CatalogRepository
{
public:
    /// A search text bound against a column is cast this wide (a longer
    /// parameter would fail instead of matching nothing).
    static constexpr int kSearchLength = 500;

    explicit CatalogRepository(Database &service);

    /// FKKO code and name of the catalogue entries whose code contains
    /// \a code and whose name contains \a name, ignoring case.
    ClassifierRows fkko(const QString &code, const QString &name);

    /// Searchable OKATO columns.
    enum class OkatoColumn { Code, Name, Place };
    /// Code, name and place of every OKATO entry.
    ClassifierRows okato();
    /// OKATO entries whose code starts with \a prefix.
    ClassifierRows okatoByPrefix(const QString &prefix);
    /// OKATO entries whose \a column contains \a text, ignoring case.
    ClassifierRows okatoContaining(OkatoColumn column, const QString &text);
    /// Names of the regions (type 2), in order.
    QStringList okatoRegions();
    /// Names of the kinds of subdivision (type 3) under code \a prefix.
    QStringList okatoKinds(const QString &prefix);
    /// Names of the districts (type 4) under code \a prefix.
    QStringList okatoAreas(const QString &prefix);
    /// Code of the first entry named \a name; empty when there is none.
    QString okatoCode(const QString &name);

    /// Section, code, name, short name and description of the OKOGU entries;
    /// all of them without \a codePrefix.
    ClassifierRows okogu();
    /// OKOGU entries whose code starts with \a codePrefix, of section
    /// \a section (1 or 2) or of every section (0).
    ClassifierRows okogu(int section, const QString &codePrefix);

private:
    ClassifierRows rows(int columns, const QString &sql, const QVariantList &params = {});
    QStringList names(const QString &sql, const QVariantList &params);

    Database &m_service;
};

} // namespace norva
