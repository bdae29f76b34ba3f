#pragma once

#include "common/applog.h"
#include "tables/core/gridoptions.h"
#include "common/workcontext.h"

#include <QMainWindow>
#include <memory>

class QAction;
class QDoubleSpinBox;
class QLabel;
class QMenu;
class QStackedWidget;
class QToolButton;

namespace norva {

class AnnualBuild;
class AnnualTable;
class QuarterlyTable;
class OrgsController;
class YearsController;
class Ribbon;
class ShellCommands;
class SupervisoryOfficeDirectory;
class TDM;
class TFormChooseOrg;

/// The main window: ribbon, central pages, status bar and the work context.
class TMF : public QMainWindow
{
    Q_OBJECT
public:
    static const QString kTitle; ///< "Norvalink. 2-ТП (отходы)"

    explicit TMF(TDM &dm, QWidget *parent = nullptr);
    ~TMF() override;

    void setChooser(TFormChooseOrg *chooser) { m_chooser = chooser; }
    TDM &dm() { return m_dm; }
    ShellCommands *shell() const { return m_shell; }
    OrgsController *orgs() const { return m_orgs; }
    YearsController *years() const { return m_years; }
    AnnualTable *annualTable() const { return m_annual; }
    QuarterlyTable *quarterlyTable() const { return m_quarterly; }
    AnnualBuild *annualBuild() const { return m_build; }
    /// Shows the organisation manager for the first time (before the event loop).
    void doFirstShow();

    /// Skips the exit question (the run is ending anyway).
    void setClosingUnasked(bool on) { m_closingUnasked = on; }

    WorkContext &context() { return m_context; }
    QString executableVersion() const { return m_executableVersion; }
    void setExecutableVersion(const QString &version) { m_executableVersion = version; }
    QString catalogueVersion() const { return m_catalogueVersion; }
    void setCatalogueVersion(const QString &version) { m_catalogueVersion = version; }
    /// True once the first choice of an organisation has shown the window.
    bool isRevealed() const { return m_revealed; }
    /// Maximises the window and makes it opaque.
    void reveal();
    /// "Norvalink Форма 2-ТП (отходы) - [" + name + "]".
    void setOrganisationCaption(const QString &name);
    /// Text of the status bar's message panel.
    void setStatusText(const QString &text);
    /// Closes every dataset behind the waste tables.
    void closeTables();

    AppLog log;
    bool EnableChangeNotZero = false;
    /// Layout options of the two waste grids, set by the settings dialog.
    GridOptions annualGrid;
    GridOptions quarterlyGrid{6, true, 8};

    Ribbon *ribbon = nullptr;
    QStackedWidget *pages = nullptr;
    QLabel *sL_currentYear = nullptr;
    QLabel *statusMessage = nullptr;
    QMenu *mainMenu = nullptr;

    // Command map (names as the handlers refer to them).
    QToolButton *sRB_orgControl = nullptr;
    QToolButton *sBB_Edit = nullptr;
    QToolButton *b_addYear = nullptr;
    QToolButton *b_delYear = nullptr;
    QToolButton *sB_changeYear = nullptr;
    QToolButton *sBB_YearEdit = nullptr;
    QToolButton *sSB_addGarbageQ = nullptr;
    QToolButton *sSB_delGarbageQ = nullptr;
    QToolButton *sSB_clearTableQ = nullptr;
    QToolButton *sRB_ImportFromXML = nullptr;
    QToolButton *sRB_ImportFromNorvalink = nullptr;
    QToolButton *sSB_Q[4] = {};
    QToolButton *sSB_MakeTable2TP = nullptr;
    QToolButton *sSB_MakeTable2TP_1 = nullptr;
    QToolButton *b_addGarbage = nullptr;
    QToolButton *b_delGarbage = nullptr;
    QToolButton *sSB_fillFromPrevYear = nullptr;
    QToolButton *sSB_clearTable = nullptr;
    QDoubleSpinBox *DBNumberEditEhNumber = nullptr;
    QDoubleSpinBox *DBNumberEditEhNumberNotStandart = nullptr;
    QDoubleSpinBox *DBNumberEditEhAreaOfBurial = nullptr;
    QToolButton *sRB_exportToExcel = nullptr;
    QToolButton *sRB_exportToXML = nullptr;
    QToolButton *sB_OpenExcelDir = nullptr;
    QToolButton *sSB_openRPN = nullptr;
    QToolButton *sB_Settings = nullptr;
    QToolButton *sB_UpdateProgram = nullptr;
    QToolButton *sB_About = nullptr;
    QToolButton *sB_Help = nullptr;
    QToolButton *sB_Site = nullptr;
    QAction *actSettings = nullptr;
    QAction *actUpdate = nullptr;
    QAction *actAbout = nullptr;
    QAction *actHelp = nullptr;
    QAction *actExit = nullptr;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildRibbon();
    void buildPages();

    TDM &m_dm;
    TFormChooseOrg *m_chooser = nullptr;
    ShellCommands *m_shell = nullptr;
    OrgsController *m_orgs = nullptr;
    YearsController *m_years = nullptr;
    AnnualTable *m_annual = nullptr;
    QuarterlyTable *m_quarterly = nullptr;
    AnnualBuild *m_build = nullptr;
    std::unique_ptr<SupervisoryOfficeDirectory> m_offices;
    WorkContext m_context;
    QString m_executableVersion = QStringLiteral("1.0.0.0");
    QString m_catalogueVersion;
    bool m_revealed = false;
    bool m_closingUnasked = false;
};

} // namespace norva
