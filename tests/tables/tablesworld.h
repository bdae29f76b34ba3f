/*
 * A work database with one organisation and the years 2023 and 2024 is opened directly on the data
 * module's work connection, without the service database. The context is preset to that
 * organisation, the 2023 year and quarter 1, so tables can be loaded at once.
 */
#pragma once

#include "common/workcontext.h"
#include "store/tdm.h"
#include "support/dbfixture.h"

#include <memory>

namespace norva::test {

/// A work database with one organisation and two years, opened through a data module.
struct TablesWorld
{
    DbFixture files;
    std::unique_ptr<TDM> dm;
    WorkContext ctx;
    int org = -1;
    int year = -1;
    int otherYear = -1;

    TablesWorld()
    {
        files.createWork();
        files.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values (?)"), {QStringLiteral("Орг")});
        org = files.scalar(TDM::kWorkFile, QStringLiteral("select max(\"_ID_ORG\") from Organizations")).toInt();
        year = addYear(2023);
        otherYear = addYear(2024);
        dm = std::make_unique<TDM>(files.dir.path());
        // Opens the work file by path.
        dm->ConnectionData.open(files.path(TDM::kWorkFile));
        ctx.orgId = org;
        ctx.yearId = year;
        ctx.quarter = 1;
    }

    int addYear(int y)
    {
        files.run(TDM::kWorkFile, QStringLiteral("insert into Years (ID_ORG, \"YEAR\") values (?, ?)"), {org, y});
        // Takes the largest year id as the id of the row just inserted.
        return files.scalar(TDM::kWorkFile, QStringLiteral("select max(\"_ID_YEAR\") from Years")).toInt();
    }

    Database &db() { return dm->ConnectionData; }
};

} // namespace norva::test
