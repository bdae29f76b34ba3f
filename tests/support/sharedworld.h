#pragma once

#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/fbserver.h"

#include <QtTest>

#include <memory>

namespace norva::test {

/// One work database on the test's server with one organisation and its
/// year 2023, and the workstations that attach to it: each a data module of
/// its own signed in as the server's normal user.
struct SharedWorld
{
    FbServer &server;
    DbFixture files;
    int org = -1;
    int year = -1;

    explicit SharedWorld(FbServer &s) : server(s)
    {
        files.createWork();
        files.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name) values (?)"), {QStringLiteral("Орг")});
        org = files.scalar(TDM::kWorkFile, QStringLiteral("select max(\"_ID_ORG\") from Organizations")).toInt();
        files.run(TDM::kWorkFile, QStringLiteral("insert into Years (ID_ORG, \"YEAR\") values (?, 2023)"), {org});
        year = files.scalar(TDM::kWorkFile, QStringLiteral("select max(\"_ID_YEAR\") from Years")).toInt();
        QString out;
        if (!server.grantToPublic(files.path(TDM::kWorkFile), &out))
            qFatal("grant: %s", qPrintable(out));
    }

    WorkConnection connection() const
    {
        WorkConnection c;
        c.host = QStringLiteral("127.0.0.1");
        c.port = server.port();
        c.path = files.path(TDM::kWorkFile);
        return c;
    }

    /// A data module attached to the shared database (the service database is not needed).
    std::unique_ptr<TDM> workstation() const
    {
        auto dm = std::make_unique<TDM>(files.dir.path());
        dm->setWorkConnection(connection(), {FbServer::userName(), FbServer::userPassword()});
        dm->openWork();
        return dm;
    }
};

} // namespace norva::test
