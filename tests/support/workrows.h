#pragma once

#include "store/tdm.h"
#include "support/dbfixture.h"

namespace norva::test {

/// Inserts an organisation into the work file of \a files; returns its id.
/// \a extraColumns / \a extraValues: more columns and their SQL literals.
inline int insertOrg(DbFixture &files, const QString &name, const QString &extraColumns = {},
                     const QString &extraValues = {})
{
    files.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name%1) values (?%2)")
                                  .arg(extraColumns.isEmpty() ? QString() : QStringLiteral(", ") + extraColumns,
                                       extraValues.isEmpty() ? QString() : QStringLiteral(", ") + extraValues),
              {name});
    return files.scalar(TDM::kWorkFile, QStringLiteral("select max(\"_ID_ORG\") from Organizations")).toInt();
}

/// Inserts a year row into the work file of \a files; returns its id.
inline int insertYear(DbFixture &files, int orgId, int year)
{
    files.run(TDM::kWorkFile, QStringLiteral("insert into Years (ID_ORG, \"YEAR\") values (?, ?)"), {orgId, year});
    return files.scalar(TDM::kWorkFile, QStringLiteral("select \"_ID_YEAR\" from Years where ID_ORG=? and \"YEAR\"=?"),
                        {orgId, year})
        .toInt();
}

} // namespace norva::test
