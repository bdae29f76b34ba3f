#pragma once

#include "tables/core/fkkocode.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QSqlQuery;

namespace norva {

class Database;
struct OkatoList;

/// Rows of a classifier query: the texts of a fixed number of columns, row
/// after row in one flat vector.
struct ClassifierRows
{
    int columns = 0;
    std::vector<QString> cells;
};

/// A classifier query left open and read a batch of rows at a time, as a
/// grid scrolls: opening costs the first batch, not the whole result.
class ClassifierCursor
{
public:
    ClassifierCursor(QSqlQuery query, int columns);
    /// The rows \a rows (positions, ascending) of \a list: code, name, place.
    ClassifierCursor(std::shared_ptr<const OkatoList> list, std::vector<quint32> rows);
    ~ClassifierCursor();
    ClassifierCursor(const ClassifierCursor &) = delete;
    ClassifierCursor &operator=(const ClassifierCursor &) = delete;

    int columns() const { return m_columns; }
    /// True once every row has been read; the query is closed then.
    bool atEnd() const { return m_atEnd; }
    /// Appends the texts of up to \a count more rows to \a cells, row after
    /// row; returns how many rows came. Throws DbError when the engine fails.
    int fetch(int count, std::vector<QString> &cells);

private:
    std::unique_ptr<QSqlQuery> m_query;
    std::shared_ptr<const OkatoList> m_list;
    std::vector<quint32> m_listRows;
    size_t m_nextListRow = 0;
    int m_columns;
    bool m_atEnd = false;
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
    ~CatalogRepository();
    CatalogRepository(const CatalogRepository &) = delete;
    CatalogRepository &operator=(const CatalogRepository &) = delete;

    /// FKKO code and name of the catalogue entries that \a search asks for:
    /// every word in the name (ignoring case and "ё"/"е"); with a code, the
    /// entries whose code begins with it, by code, then those that merely
    /// contain it, by code. Without a code all entries, by code.
    ClassifierRows fkko(const FkkoSearch &search);

    /// Conditions of an OKATO search; an empty one does not narrow.
    struct OkatoFilter
    {
        QString prefix; ///< the code begins with it (a chosen region, kind or district)
        QString code;   ///< the code contains it
        QString name;   ///< the name contains it, ignoring case and "ё"/"е"
        QString place;  ///< the locality contains it, ignoring case and "ё"/"е"
    };
    /// Code, name and place of the OKATO entries that meet every condition
    /// of \a filter, by code, to be read as far as the user scrolls. A name
    /// or locality is looked up in the in-memory list once it is complete
    /// (the engine reads every row for it), with the engine's answer.
    std::unique_ptr<ClassifierCursor> okato(const OkatoFilter &filter = {});

    /// Reads up to \a rows more OKATO entries into the in-memory list that
    /// name and locality searches use; true once the list is complete.
    bool loadOkatoList(int rows);
    bool okatoListComplete() const;

    /// An entry of the OKATO picker's lists.
    struct OkatoListEntry
    {
        QString code;
        int type = 0;
        QString name;
    };
    /// The regions (type 2), by name.
    std::vector<OkatoListEntry> okatoRegions();
    /// The kinds of subdivision (type 3) under code \a prefix, one per name
    /// (the lowest code), by name.
    std::vector<OkatoListEntry> okatoKinds(const QString &prefix);
    /// The districts and towns of the level below the kinds (type 4) under
    /// code \a prefix, by name.
    std::vector<OkatoListEntry> okatoAreas(const QString &prefix);
    /// Every entry under code \a prefix below the region level, by name: the
    /// towns of a region whose classifier holds no kinds of subdivision.
    std::vector<OkatoListEntry> okatoPlaces(const QString &prefix);

    /// Section, code, name, short name and description of the OKOGU entries;
    /// all of them without \a codePrefix.
    ClassifierRows okogu();
    /// OKOGU entries whose code starts with \a codePrefix, of section
    /// \a section (1 or 2) or of every section (0).
    ClassifierRows okogu(int section, const QString &codePrefix);

private:
    ClassifierRows rows(int columns, const QString &sql, const QVariantList &params = {});
    std::vector<OkatoListEntry> listEntries(const QString &sql, const QVariantList &params);

    Database &m_service;
    std::shared_ptr<OkatoList> m_okatoList; ///< null until loading starts
    std::unique_ptr<QSqlQuery> m_okatoLoading; ///< null when not loading
};

} // namespace norva
