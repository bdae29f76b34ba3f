/*
 * Builds the main window and wires its parts together. The constructor creates the ribbon, a stack
 * of five central pages and the status bar, then the organisation and year controllers, the two
 * waste tables, the annual build and the command objects, and routes their status, reload and
 * "built" signals to the window. Every ribbon command goes through the one handler in
 * connectCommands, which clears the status message and passes the command to the object that owns
 * the action. The window starts fully transparent until reveal; the organisation chooser set
 * through setChooser is shown on first show or first activation, and again after the databases are
 * reopened.
 */
#include "app/tmf.h"

#include "app/tformupdate.h"

#include "common/messages.h"
#include "app/backupcommands.h"
#include "app/termination.h"
#include "app/mainribbon.h"
#include "app/shellcommands.h"
#include "orgs/burialfields.h"
#include "orgs/orgscontroller.h"
#include "orgs/yearscontroller.h"
#include "orgs/tformchooseorg.h"
#include "report/core/supervisoryoffice.h"
#include "report/papercommands.h"
#include "report/reportcommands.h"
#include "report/tformchooserpn.h"
#include "store/tdm.h"
#include "tables/annualbuild.h"
#include "tables/annualtable.h"
#include "tables/quarterlytable.h"

#include <QCloseEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QStatusBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace norva {

const QString TMF::kTitle = QStringLiteral("Norvalink. 2-ТП (отходы)");

TMF::TMF(TDM &dm, QWidget *parent) : QMainWindow(parent), m_dm(dm)
{
    setWindowTitle(kTitle);
    log.setEnabled(false);
    m_dm.log.setEnabled(false);
    m_offices = std::make_unique<SupervisoryOfficeDirectory>();
    // The dataset reads the organisation through a callback, so it always gets the organisation
    // chosen later rather than the value at construction time.
    m_dm.DataSetGarb.setCurrentOrg([this] { return m_context.orgId; });
    // This is also read at call time, so a change made by the settings dialog takes effect without
    // rewiring.
    m_dm.DataSetGarb.setEnableChangeNotZero([this] { return EnableChangeNotZero; });
    m_ribbon = new MainRibbon(this);
    setMenuWidget(m_ribbon);
    // page() dereferences m_pages, and c.sL_currentYear takes m_currentYear, so buildPages has to
    // run before the controls below are gathered.
    buildPages();

    // The year controller gets the ribbon buttons and labels it enables and fills, so the ribbon
    // must already exist at this point.
    YearsControls c;
    c.window = this;
    c.yearPage = page(1);
    c.sBB_Edit = m_ribbon->button(Command::EditOrg);
    c.b_delYear = m_ribbon->button(Command::DeleteYear);
    c.sB_changeYear = m_ribbon->button(Command::ChooseYear);
    c.b_addWaste = m_ribbon->button(Command::AddAnnualWaste);
    c.b_delWaste = m_ribbon->button(Command::DeleteAnnualWaste);
    c.sRB_exportToExcel = m_ribbon->button(Command::ExportToExcel);
    c.printForm = m_ribbon->button(Command::PrintForm);
    c.burialNumber = m_ribbon->burialNumber();
    c.burialNumberNotStandard = m_ribbon->burialNumberNotStandard();
    c.burialArea = m_ribbon->burialArea();
    c.sL_currentYear = m_currentYear;
    m_years = new YearsController(m_dm, m_context, c, this);
    const SupervisoryOfficeDirectory *offices = m_offices.get();
    // Each call opens a modal TFormChooseRpn over the shared office directory: a cancelled choice
    // gives nullopt and a confirmed one gives the office's short name.
    m_years->setOfficePicker([offices](const QString &current, QWidget *owner) -> std::optional<QString> {
        TFormChooseRpn picker(*offices, owner);
        if (!picker.chooseOffice(current))
            return std::nullopt;
        return picker.selectedShortName();
    });
    // The organisation controller takes the year controller by reference, so m_years has to be
    // created first.
    m_orgs = new OrgsController(m_dm, m_context, *m_years, this, page(0), this);
    connect(m_orgs, &OrgsController::statusText, this, &TMF::setStatusText);
    connect(m_orgs, &OrgsController::organisationCaption, this, &TMF::setOrganisationCaption);
    connect(m_years, &YearsController::statusText, this, &TMF::setStatusText);

    // Each table fills its page through a zero-margin layout: the annual form sits on page 3 and
    // the quarterly table on page 2, matching the order of names in buildPages.
    m_annual = new AnnualTable(m_dm, m_context, annualGrid, page(3));
    m_annual->setObjectName(QStringLiteral("annualTable"));
    auto *annualLayout = new QVBoxLayout(page(3));
    annualLayout->setContentsMargins(0, 0, 0, 0);
    annualLayout->addWidget(m_annual);
    m_quarterly = new QuarterlyTable(m_dm, m_context, quarterlyGrid, page(2));
    m_quarterly->setObjectName(QStringLiteral("quarterlyTable"));
    auto *quarterlyLayout = new QVBoxLayout(page(2));
    quarterlyLayout->setContentsMargins(0, 0, 0, 0);
    quarterlyLayout->addWidget(m_quarterly);
    connect(m_annual, &WasteTableView::inputRefused, this, &TMF::setStatusText);
    connect(m_quarterly, &WasteTableView::inputRefused, this, &TMF::setStatusText);
    m_annual->setTraceLog(&log);
    m_quarterly->setTraceLog(&log);
    // A year change reloads both tables, and tablesClosed closes both, so the two tables always
    // follow the same year.
    connect(m_years, &YearsController::yearChanged, m_annual, &AnnualTable::loadTable2TP);
    connect(m_years, &YearsController::yearChanged, m_quarterly, &QuarterlyTable::loadTable2TPQ);
    connect(m_years, &YearsController::tablesClosed, m_annual, &AnnualTable::closeTables);
    connect(m_years, &YearsController::tablesClosed, m_quarterly, &QuarterlyTable::closeTables);
    // Once the build has filled the annual table, tableBuilt switches the window to the annual
    // form.
    m_build = new AnnualBuild(m_dm, m_context, *m_annual, this);
    m_build->setObjectName(QStringLiteral("annualBuild"));
    connect(m_build, &AnnualBuild::tableBuilt, this, &TMF::showAnnualForm);

    m_shell = new ShellCommands(*this, this);
    m_backups = new BackupCommands(m_dm, this, this);
    connect(m_backups, &BackupCommands::statusText, this, &TMF::setStatusText);
    m_reports = new ReportCommands(m_dm, m_context, *m_offices, this, this);
    m_reports->setObjectName(QStringLiteral("reportCommands"));
    m_paper = new PaperCommands(m_dm, m_context, *m_offices, *m_reports, this, this);
    m_paper->setObjectName(QStringLiteral("paperCommands"));
    connect(m_paper, &PaperCommands::statusText, this, &TMF::setStatusText);
    // The window reloads only what the import touched. For example, importing organisation 5 with
    // years 10 and 11 while it shows organisation 5, year 12, reloads that organisation's year
    // list but leaves the year views and the annual table as they are.
    connect(m_reports, &ReportCommands::packetsImported, this, [this](const QList<int> &orgIds, const QList<int> &yearIds) {
        // What the window shows of the current organisation and year is read again.
        if (m_context.hasOrg() && orgIds.contains(m_context.orgId)) {
            m_years->loadOrgYears();
            if (m_context.hasYear() && yearIds.contains(m_context.yearId)) {
                m_years->showYearInfo();
                m_years->showYearOfficial();
                m_years->showYearCodes();
                m_annual->loadTable2TP();
            }
        }
    });
    connectCommands();

    // Constructed state: only the shell's own commands are live.
    m_ribbon->setCommandEnabled(Command::UpdateProgram, true);
    m_ribbon->setCommandEnabled(Command::ExportToExcel, false);
    m_ribbon->setCommandEnabled(Command::PrintForm, false);
    m_ribbon->setCommandVisible(Command::ImportFromNorvalink, false);
    m_ribbon->setCommandVisible(Command::BuildAnnualTableOnForm, false);
    m_ribbon->setCommandEnabled(Command::EditOrg, true);
    m_years->burialFields()->setEnabled(false);
    // Page 0 pairs with ribbon tab 1 because of the tab-to-page mapping in connectCommands.
    m_pages->setCurrentIndex(0);
    m_ribbon->setCurrentTab(1);

    // Kept out of sight (fully transparent, not shown: window managers without
    // compositing ignore opacity) until an organisation is chosen.
    setWindowOpacity(0.0);
    // This size applies only while the window is not maximised; reveal maximises it.
    resize(1280, 800);
}

TMF::~TMF() = default;

void TMF::buildPages()
{
    m_pages = new QStackedWidget(this);
    // This order fixes the page indices used everywhere: 0 organisation, 1 period, 2 quarters, 3
    // annual form. The fifth page gets an empty object name.
    const QStringList names = {QStringLiteral("Организация"), QStringLiteral("Отчетный период"),
                               QStringLiteral("Квартальные отчеты"), QStringLiteral("Форма 2-ТП"), QString()};
    for (const QString &name : names) {
        auto *page = new QWidget(m_pages);
        page->setObjectName(name);
        m_pages->addWidget(page);
    }
    setCentralWidget(m_pages);

    auto *yearLabel = new QLabel(QStringLiteral("Текущий год: "), this);
    m_currentYear = new QLabel(this);
    m_currentYear->setObjectName(QStringLiteral("sL_currentYear"));
    m_statusMessage = new QLabel(this);
    m_statusMessage->setObjectName(QStringLiteral("statusMessage"));
    statusBar()->addWidget(yearLabel);
    statusBar()->addWidget(m_currentYear);
    // A stretch factor of 1 lets the message panel take all the width the two year labels leave.
    statusBar()->addWidget(m_statusMessage, 1);
}

void TMF::connectCommands()
{
    // Ribbon tabs are counted one above the pages: for example, tab 4 shows page 3, the pairing
    // showAnnualForm also uses.
    connect(m_ribbon, &Ribbon::tabSelected, this, [this](int i) { m_pages->setCurrentIndex(i - 1); });
    connect(m_ribbon, &MainRibbon::quarterChosen, this, [this] { setStatusText(QString()); });
    connect(m_ribbon, &MainRibbon::quarterChosen, m_quarterly, &QuarterlyTable::chooseQuarter);
    connect(m_ribbon, &MainRibbon::triggered, this, [this](Command c) {
        // A command's result stays in the status bar until the next command starts.
        setStatusText(QString());
        switch (c) {
        case Command::OrgManager:
            // Without a chooser set, this command does nothing; exec is modal and returns when the
            // chooser closes.
            if (m_chooser)
                m_chooser->exec();
            break;
        case Command::EditOrg: m_orgs->editOrg(); break;
        case Command::AddYear: m_years->addYear(); break;
        case Command::DeleteYear: m_years->deleteYear(); break;
        case Command::ChooseYear: m_years->chooseYear(); break;
        case Command::EditYear: m_years->editYear(); break;
        case Command::AddQuarterlyWaste: m_quarterly->addWaste(); break;
        case Command::DeleteQuarterlyWaste: m_quarterly->deleteCurrentRow(); break;
        case Command::ClearQuarterlyTable: m_quarterly->clearTable(); break;
        case Command::DisposalObjects: m_quarterly->editDisposalObjects(); break;
        case Command::BuildAnnualTable:
        // Both build commands run the same handler.
        case Command::BuildAnnualTableOnForm: m_build->sSB_MakeTable2TPClick(); break;
        case Command::AddAnnualWaste: m_annual->addWaste(); break;
        case Command::DeleteAnnualWaste: m_annual->deleteCurrentRow(); break;
        case Command::CarryOverBalances: m_build->sSB_fillFromPrevYearClick(); break;
        case Command::ClearAnnualTable: m_annual->clearTable(); break;
        case Command::ExportToXml: m_reports->sRB_exportToXMLClick(); break;
        case Command::ExportToExcel: m_paper->sRB_exportToExcelClick(); break;
        case Command::PrintForm: m_paper->printForm(); break;
        case Command::OpenReportFolder: m_reports->sB_OpenExcelDirClick(); break;
        case Command::ImportFromXml: m_reports->sRB_ImportFromXMLClick(); break;
        case Command::OpenPortal: m_shell->openPortal(); break;
        case Command::Settings: m_shell->settings(); break;
        case Command::About: m_shell->about(); break;
        case Command::Help: m_shell->help(); break;
        case Command::Site: m_shell->openSite(); break;
        case Command::BackupDatabase:
            // The databases are reopened only when backup() or restore() returns true; otherwise
            // the open datasets stay as they are.
            if (m_backups->backup())
                reopenDatabases();
            break;
        case Command::RestoreDatabase:
            if (m_backups->restore())
                reopenDatabases();
            break;
        case Command::Exit: close(); break;
        case Command::UpdateProgram:
            // The labels are refreshed before every opening, so the dialog shows the catalogues'
            // state at that moment rather than when it was first built.
            if (m_update) {
                m_update->showStatus();
                m_update->exec();
            }
            break;
        case Command::ImportFromNorvalink:
            break; // hidden: no function behind it
        }
    });
}

void TMF::reopenDatabases()
{
    // The tables go first, then the datasets behind organisations and years, so nothing still
    // reads old data when m_reconnect replaces the connection. The title drops the organisation
    // name because none is chosen anymore.
    closeTables();
    m_dm.DataSetGarb.close();
    m_dm.DataSetOrgYears.close();
    setWindowTitle(kTitle);
    if (m_reconnect)
        m_reconnect();
    // The chooser comes back only if the reconnect left ConnectionData open; otherwise the window
    // stays with no organisation chosen.
    if (m_dm.ConnectionData.isOpen() && m_chooser)
        m_chooser->exec();
}

void TMF::showAnnualForm()
{
    // Tab 4 and page 3 are set together, following the tab-to-page mapping of connectCommands.
    m_ribbon->setCurrentTab(4);
    m_pages->setCurrentIndex(3);
    setStatusText(QStringLiteral("Формирование таблицы успешно завершено"));
}

int TMF::currentPage() const
{
    return m_pages->currentIndex();
}

QWidget *TMF::page(int index) const
{
    return m_pages->widget(index);
}

QString TMF::statusText() const
{
    return m_statusMessage->text();
}

QString TMF::currentYearText() const
{
    return m_currentYear->text();
}

void TMF::doFirstShow()
{
    log.write(QStringLiteral(">TMF::doFirstShow"));
    if (!m_chooser)
        return;
    // The check stops a second showing when changeEvent has already shown the chooser.
    if (m_chooser->notYetShown())
        m_chooser->exec();
    log.write(QStringLiteral("<TMF::doFirstShow"));
}

void TMF::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // The window can become active while it is still transparent; the first such activation shows
    // the chooser if nothing has shown it yet.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && m_chooser && m_chooser->notYetShown())
        m_chooser->exec();
}

void TMF::closeEvent(QCloseEvent *event)
{
    // The question is asked only when neither setClosingUnasked nor a termination request has
    // settled the exit. A "no" ignores the event, so the window stays open.
    if (!m_closingUnasked && !terminationRequested()
        && !confirm(QStringLiteral("Завершить работу программы?"), this)) {
        event->ignore();
        return;
    }
    if (m_chooser)
        m_chooser->hide();
    event->accept();
}

void TMF::reveal()
{
    // isRevealed reports this flag, so it stays true after the first reveal.
    m_revealed = true;
    setWindowOpacity(1.0);
    showMaximized();
}

void TMF::setOrganisationCaption(const QString &name)
{
    // reopenDatabases puts back the plain kTitle when the organisation is let go.
    setWindowTitle(QStringLiteral("Norvalink Форма 2-ТП (отходы) - [") + name + QLatin1Char(']'));
}

void TMF::setStatusText(const QString &text)
{
    m_statusMessage->setText(text);
}

void TMF::closeTables()
{
    m_annual->closeTables();
    m_quarterly->closeTables();
}

} // namespace norva
