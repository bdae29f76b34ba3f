#pragma once

#include "app/program.h"
#include "app/mainribbon.h"
#include "app/tmf.h"
#include "orgs/orgscontroller.h"
#include "orgs/tformchooseorg.h"
#include "orgs/yearscontroller.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>

namespace norva::test {

/// A started program over temporary databases; organisations and years are
/// inserted before the program opens them.
struct YearsWorld
{
    DbFixture files;
    ScriptedMessenger messages;
    std::unique_ptr<Program> program;

    YearsWorld()
    {
        files.createWork();
        files.createService();
    }

    /// Inserts an organisation; returns its id.
    int addOrg(const QString &name, const QString &extraColumns = {}, const QString &extraValues = {})
    {
        files.run(TDM::kWorkFile, QStringLiteral("insert into Organizations (Name%1) values (?%2)")
                                      .arg(extraColumns.isEmpty() ? QString() : QStringLiteral(", ") + extraColumns,
                                           extraValues.isEmpty() ? QString() : QStringLiteral(", ") + extraValues),
                  {name});
        return files.scalar(TDM::kWorkFile, QStringLiteral("select max(\"_ID_ORG\") from Organizations")).toInt();
    }

    /// Inserts a year row; returns its id.
    int addYearRow(int orgId, int year)
    {
        files.run(TDM::kWorkFile, QStringLiteral("insert into Years (ID_ORG, \"YEAR\") values (?, ?)"), {orgId, year});
        return files.scalar(TDM::kWorkFile, QStringLiteral("select \"_ID_YEAR\" from Years where ID_ORG=? and \"YEAR\"=?"),
                            {orgId, year})
            .toInt();
    }

    void start()
    {
        program = std::make_unique<Program>(files.dir.path());
        // The manager's first showing opens the databases, as at start-up.
        program->chooseOrg->show();
    }

    void choose(int orgId)
    {
        program->chooseOrg->setKey(orgId);
        program->chooseOrg->chooseOrg();
    }

    TMF &mf() { return *program->mf; }
    OrgsController &orgs() { return *program->mf->orgs(); }
    YearsController &years() { return *program->mf->years(); }
    WorkContext &ctx() { return program->mf->context(); }
    Database &db() { return program->dm->ConnectionData; }
    QVariant value(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }
};

} // namespace norva::test
