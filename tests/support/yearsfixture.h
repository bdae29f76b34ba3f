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
#include "support/workrows.h"

#include <QApplication>
#include <QLabel>
#include <QStackedWidget>
#include <QTimer>
#include <functional>
#include <memory>

namespace norva::test {

// The main window's state as the tests read it, reached in one place.
inline QString statusText(TMF &mf) { return mf.statusText(); }
inline QStackedWidget *pages(TMF &mf) { return qobject_cast<QStackedWidget *>(mf.centralWidget()); }
inline int ribbonTab(TMF &mf) { return mf.ribbon()->currentTab(); }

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
        return insertOrg(files, name, extraColumns, extraValues);
    }

    /// Inserts a year row; returns its id.
    int addYearRow(int orgId, int year) { return insertYear(files, orgId, year); }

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
