#pragma once

#include "tables/core/wasterow.h"

#include <QVector>

class QSqlQuery;

namespace norva {

/// Reads the waste rows of one query over "2TP" or "2TP_QUARTERS": the
/// fields are matched to the row's members once, from the query's columns,
/// and each row's values are then read by position. Fields the query lacks
/// stay null; the key is read from "_ID_2TP" or "_ID_2TPQ".
class WasteRowReader
{
public:
    /// Matches the columns of \a query (executed, a SELECT).
    explicit WasteRowReader(const QSqlQuery &query);
    /// The row at the query's current position.
    WasteRow read(const QSqlQuery &query) const;
    /// The rows from the query's current position on, fetched to the end.
    QVector<WasteRow> readAll(QSqlQuery &query) const;

private:
    enum class Member { Id, IdOrg, IdYear, Quarter, IdObjectNv, IdRow, IdDangerGroup, Name, Fkko, DangerClass, Graph };
    struct Field
    {
        int position;
        Member member;
        int graph; ///< 1–15 for Member::Graph
    };
    QVector<Field> m_fields;
};

} // namespace norva
