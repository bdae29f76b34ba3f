/*
 * A bare window carries the organisation and year controllers and their dialogs, over temporary
 * work and service databases, with a scripted messenger answering every prompt. The constructor
 * only creates the database files, so tests insert organisations and years with addOrg and
 * addYearRow before they call start(). start() then creates the data module, builds the window and
 * then the dialogs, opens the databases and highlights the first listed organisation. The
 * controllers belong to the window through Qt parenting, while unique_ptrs hold the dialogs, so
 * the destructor releases the dialogs first, then the window, then the data module.
 */
#pragma once

#include "common/workcontext.h"
#include "orgs/burialfields.h"
#include "orgs/orgscontroller.h"
#include "orgs/tformaddorg.h"
#include "orgs/tformaddyear.h"
#include "orgs/tformchooseorg.h"
#include "orgs/tformchooseyear.h"
#include "orgs/tformdeleteyear.h"
#include "orgs/yearscontroller.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"
#include "support/workrows.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <memory>

namespace norva::test {

// Two organisations, each with years, annual and quarterly rows, disposal
// objects and own wastes.
inline const QStringList kTwoOrganisations = {
    QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME) values (1, 'Альфа')"),
    QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME) values (2, 'Бета')"),
    QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (10, 1, 2022)"),
    QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (11, 1, 2023)"),
    QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (20, 2, 2023)"),
    QStringLiteral("insert into \"2TP\" (\"_ID_2TP\", ID_ORG, ID_YEAR) values (100, 1, 10)"),
    QStringLiteral("insert into \"2TP\" (\"_ID_2TP\", ID_ORG, ID_YEAR) values (101, 1, 11)"),
    QStringLiteral("insert into \"2TP\" (\"_ID_2TP\", ID_ORG, ID_YEAR) values (200, 2, 20)"),
    QStringLiteral("insert into \"2TP_QUARTERS\" (\"_ID_2TPQ\", ID_ORG, ID_YEAR, QUARTER) values (100, 1, 11, 1)"),
    QStringLiteral("insert into \"2TP_QUARTERS\" (\"_ID_2TPQ\", ID_ORG, ID_YEAR, QUARTER) values (200, 2, 20, 1)"),
    QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", ID_YEAR, QUARTER) values (100, 10, 1)"),
    QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", ID_YEAR, QUARTER) values (101, 11, 2)"),
    QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", ID_YEAR, QUARTER) values (200, 20, 1)"),
    QStringLiteral("insert into GARBAGE (\"_ID_GARBAGE\", ID_ORG, NAME) values (100, 1, 'свой отход')"),
    QStringLiteral("insert into GARBAGE (\"_ID_GARBAGE\", ID_ORG, NAME) values (200, 2, 'свой отход')"),
};

/// The organisation and year windows over temporary databases, built on a
/// plain window that holds the controls the controllers drive (named as on
/// the ribbon). Organisations and years are inserted before start().
struct OrgsWorld
{
    // Holds both database files; start() roots the data module at this fixture's directory.
    DbFixture files;
    // Declared after files and before the widgets, so it is installed before any window can show a
    // message and removed only after they are gone.
    ScriptedMessenger messages;
    // Null until start(), so db() and value() may only be used after it.
    std::unique_ptr<TDM> dm;
    // Shared by reference with both controllers; the garbage data set reads orgId from here each
    // time it asks.
    WorkContext context;
    // Parent of every control, page and controller built in buildWindow.
    std::unique_ptr<QWidget> window;

    // Each control is null until buildWindow; its object name equals the member name, so findChild
    // by name reaches it.
    QToolButton *sBB_Edit = nullptr;
    QToolButton *b_addYear = nullptr;
    QToolButton *b_delYear = nullptr;
    QToolButton *sB_changeYear = nullptr;
    QToolButton *sBB_YearEdit = nullptr;
    QToolButton *b_addGarbage = nullptr;
    QToolButton *b_delGarbage = nullptr;
    QToolButton *sRB_exportToExcel = nullptr;
    QDoubleSpinBox *DBNumberEditEhNumber = nullptr;
    QDoubleSpinBox *DBNumberEditEhNumberNotStandart = nullptr;
    QDoubleSpinBox *DBNumberEditEhAreaOfBurial = nullptr;
    QLabel *sL_currentYear = nullptr;
    /// The last status text any of the windows sent.
    QLabel *statusMessage = nullptr;
    // Both pages are stacked vertically in the window; orgPage goes to OrgsController, yearPage to
    // YearsController through YearsControls.
    QWidget *orgPage = nullptr;
    QWidget *yearPage = nullptr;
    /// Where start() attaches the work database: the fixture's file by default.
    WorkConnection workConnection;
    // Passed with workConnection to setWorkConnection in start(); a test sets both before start()
    // to attach elsewhere.
    Credentials signIn;

    // Raw pointers owned by the window through Qt parenting; they dangle once window is reset.
    OrgsController *orgsController = nullptr;
    YearsController *yearsController = nullptr;
    // Owned here; addOrgDialog is also a Qt child of chooseOrg, the other dialogs of the window.
    std::unique_ptr<TFormChooseOrg> chooseOrg;
    std::unique_ptr<TFormAddOrg> addOrgDialog;
    std::unique_ptr<TFormAddYear> addYear;
    std::unique_ptr<TFormChooseYear> chooseYear;
    std::unique_ptr<TFormDeleteYear> deleteYear;

    // Creating both files first lets rows be inserted before start() opens them.
    OrgsWorld()
    {
        files.createWork();
        files.createService();
    }

    // addOrgDialog is released before chooseOrg, its Qt parent, and every dialog before the
    // window, so each leaves its parent's child list before that parent is deleted; the window,
    // whose controllers reference the data module, goes before dm.
    ~OrgsWorld()
    {
        deleteYear.reset();
        chooseYear.reset();
        addYear.reset();
        addOrgDialog.reset();
        chooseOrg.reset();
        window.reset();
        dm.reset();
    }

    /// Inserts an organisation; returns its id.
    int addOrg(const QString &name, const QString &extraColumns = {}, const QString &extraValues = {})
    {
        // extraColumns and extraValues are pasted as SQL text after the Name column and its bound
        // value.
        return insertOrg(files, name, extraColumns, extraValues);
    }

    /// Inserts a year row; returns its id.
    int addYearRow(int orgId, int year) { return insertYear(files, orgId, year); }

    /// Builds the windows, opens the databases and lists the register with
    /// its first organisation highlighted.
    void start()
    {
        dm = std::make_unique<TDM>(files.dir.path());
        dm->log.setEnabled(false);
        // Must come before BaseOpener opens the databases.
        dm->setWorkConnection(workConnection, signIn);
        // The lambda reads context.orgId at call time, so the data set follows whatever
        // organisation the controllers store later.
        dm->DataSetGarb.setCurrentOrg([this] { return context.orgId; });
        // The window comes first because buildDialogs connects to both controllers and hands the
        // year dialogs to yearsController.
        buildWindow();
        buildDialogs();

        const OpenResult r = BaseOpener(*dm).open();
        // A failed open fails the test and returns from start() here, leaving the steps below
        // undone.
        QVERIFY2(r.status == OpenResult::Status::Ok, qPrintable(r.cause));
        chooseOrg->setButtonsEnabled(true);
        orgsController->clearOrgInfo();
        yearsController->burialFields()->setEnabled(true);
        // With an empty organisation list, row 0 does not exist, hasCurrent() is false and no key
        // is set.
        dm->openOrgList();
        dm->DataSetOrg.setCurrentRow(0);
        if (dm->DataSetOrg.hasCurrent())
            chooseOrg->setKey(dm->DataSetOrg.currentKey());
    }

    void choose(int orgId)
    {
        // The key is set before chooseOrg() so the choice acts on orgId rather than on the
        // highlighted row.
        chooseOrg->setKey(orgId);
        chooseOrg->chooseOrg();
    }

    OrgsController &orgs() { return *orgsController; }
    YearsController &years() { return *yearsController; }
    WorkContext &ctx() { return context; }
    Database &db() { return dm->ConnectionData; }
    // One scalar from the work connection, with positional parameters.
    QVariant value(const QString &sql, const QVariantList &params = {}) { return db().scalar(sql, params); }

private:
    // Parented to the window, which deletes it; the object name is what lookups by name use.
    QToolButton *button(const char *name)
    {
        auto *b = new QToolButton(window.get());
        b->setObjectName(QLatin1String(name));
        return b;
    }

    // decimals is 0 for the two counts and 2 for the burial area; the upper bound of 1e12 keeps
    // typed amounts from clamping.
    QDoubleSpinBox *number(const char *name, int decimals)
    {
        auto *e = new QDoubleSpinBox(window.get());
        e->setObjectName(QLatin1String(name));
        e->setDecimals(decimals);
        e->setRange(0, 1e12);
        return e;
    }

    void buildWindow()
    {
        window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(window.get());
        orgPage = new QWidget(window.get());
        yearPage = new QWidget(window.get());
        layout->addWidget(orgPage);
        layout->addWidget(yearPage);
        sBB_Edit = button("sBB_Edit");
        b_addYear = button("b_addYear");
        b_delYear = button("b_delYear");
        sB_changeYear = button("sB_changeYear");
        sBB_YearEdit = button("sBB_YearEdit");
        b_addGarbage = button("b_addGarbage");
        b_delGarbage = button("b_delGarbage");
        sRB_exportToExcel = button("sRB_exportToExcel");
        // Export begins disabled.
        sRB_exportToExcel->setEnabled(false);
        DBNumberEditEhNumber = number("DBNumberEditEhNumber", 0);
        DBNumberEditEhNumberNotStandart = number("DBNumberEditEhNumberNotStandart", 0);
        DBNumberEditEhAreaOfBurial = number("DBNumberEditEhAreaOfBurial", 2);
        sL_currentYear = new QLabel(window.get());
        statusMessage = new QLabel(window.get());

        // b_addYear and sBB_YearEdit are not in the bundle; they reach yearsController only
        // through the connections below.
        YearsControls c;
        c.window = window.get();
        c.yearPage = yearPage;
        c.sBB_Edit = sBB_Edit;
        c.b_delYear = b_delYear;
        c.sB_changeYear = sB_changeYear;
        c.b_addWaste = b_addGarbage;
        c.b_delWaste = b_delGarbage;
        c.sRB_exportToExcel = sRB_exportToExcel;
        c.burialNumber = DBNumberEditEhNumber;
        c.burialNumberNotStandard = DBNumberEditEhNumberNotStandart;
        c.burialArea = DBNumberEditEhAreaOfBurial;
        c.sL_currentYear = sL_currentYear;
        // Built before OrgsController, which takes it by reference.
        yearsController = new YearsController(*dm, context, c, window.get());
        orgsController = new OrgsController(*dm, context, *yearsController, window.get(), orgPage, window.get());
        // Kept disabled until start() enables it after the databases open.
        yearsController->burialFields()->setEnabled(false);

        // Both controllers and the dialogs write to one label, so statusMessage holds whichever
        // text came last.
        QLabel *status = statusMessage;
        QObject::connect(orgsController, &OrgsController::statusText, status, &QLabel::setText);
        QObject::connect(yearsController, &YearsController::statusText, status, &QLabel::setText);
        QObject::connect(sBB_Edit, &QToolButton::clicked, orgsController, &OrgsController::editOrg);
        QObject::connect(b_addYear, &QToolButton::clicked, yearsController, &YearsController::addYear);
        QObject::connect(b_delYear, &QToolButton::clicked, yearsController, &YearsController::deleteYear);
        QObject::connect(sB_changeYear, &QToolButton::clicked, yearsController, &YearsController::chooseYear);
        QObject::connect(sBB_YearEdit, &QToolButton::clicked, yearsController, &YearsController::editYear);
    }

    void buildDialogs()
    {
        chooseOrg = std::make_unique<TFormChooseOrg>(*dm, window.get());
        OrgsController *orgs = orgsController;
        YearsController *years = yearsController;
        // orgs is the connection's context object, so the lambda stops firing if that controller
        // is deleted; it loads the organisation, shows its codes, then picks its latest year.
        QObject::connect(chooseOrg.get(), &TFormChooseOrg::orgChosen, orgs, [orgs, years] {
            orgs->loadOrg();
            orgs->showOrgCodes();
            years->chooseLatestYear();
        });
        QObject::connect(chooseOrg.get(), &TFormChooseOrg::orgCleared, orgs, &OrgsController::clearOrgInfo);
        QObject::connect(chooseOrg.get(), &TFormChooseOrg::statusText, statusMessage, &QLabel::setText);
        // Parented to chooseOrg and given to it as its add dialog below.
        addOrgDialog = std::make_unique<TFormAddOrg>(*dm, *chooseOrg, chooseOrg.get());
        QObject::connect(addOrgDialog.get(), &TFormAddOrg::statusText, statusMessage, &QLabel::setText);
        chooseOrg->setAddDialog(addOrgDialog.get());
        addYear = std::make_unique<TFormAddYear>(window.get());
        chooseYear = std::make_unique<TFormChooseYear>(window.get());
        deleteYear = std::make_unique<TFormDeleteYear>(window.get());
        // yearsController gets plain pointers; the unique_ptrs here keep ownership.
        years->setYearDialogs(addYear.get(), chooseYear.get(), deleteYear.get());
    }
};

} // namespace norva::test
