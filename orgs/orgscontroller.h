#pragma once

#include <QObject>
#include <QVariant>

class QDoubleSpinBox;
class QLabel;
class QToolButton;
class QWidget;

namespace norva {

class MainWindowPort;
class SupervisoryOfficeDirectory;
class TableLoaders;
class TDM;
class TFormAddYear;
class TFormChooseYear;
class TFormDeleteYear;
class YearPanel;
class YearsListView;

/// The main window's controls that the organisation and year commands use.
struct OrgsControls
{
    QWidget *window = nullptr;   ///< owner of the dialogs and messages
    QWidget *orgPage = nullptr;  ///< central page "Организация" (filled here)
    QWidget *yearPage = nullptr; ///< central page "Отчетный период" (filled here)
    QToolButton *sBB_Edit = nullptr;
    QToolButton *b_addYear = nullptr;
    QToolButton *b_delYear = nullptr;
    QToolButton *sB_changeYear = nullptr;
    QToolButton *sBB_YearEdit = nullptr;
    QToolButton *b_addGarbage = nullptr;
    QToolButton *b_delGarbage = nullptr;
    QToolButton *sRB_exportToExcel = nullptr;
    QToolButton *sRB_ImportFromXML = nullptr;
    QDoubleSpinBox *DBNumberEditEhNumber = nullptr;
    QDoubleSpinBox *DBNumberEditEhNumberNotStandart = nullptr;
    QDoubleSpinBox *DBNumberEditEhAreaOfBurial = nullptr;
    QLabel *sL_currentYear = nullptr;
};

/// Organisation and year panels and commands of the main window.
class OrgsController : public QObject
{
    Q_OBJECT
public:
    OrgsController(TDM &dm, MainWindowPort &main, const OrgsControls &controls,
                   const SupervisoryOfficeDirectory &offices, QObject *parent = nullptr);
    ~OrgsController() override;

    void setYearDialogs(TFormAddYear *add, TFormChooseYear *choose, TFormDeleteYear *remove);
    void setTableLoaders(TableLoaders *loaders);

    // Organisation (register choice, panel, requisites).
    void loadOrg();
    void showOrgInfo();
    void showOrgCodes();
    void clearOrgInfo();
    void editOrg();

    // Years.
    void loadOrgYears();
    void setYearKey(const QVariant &yearId);
    QVariant yearKey() const { return m_yearKey; }
    void setCurrentYear();
    void addYear();
    void chooseYear();
    void deleteYear();

    // Year requisites.
    void showYearInfo();
    void showYearOfficial();
    void showYearCodes();
    void clearYearInfo();
    void editYear();
    void setBurialFieldsEnabled(bool on);

    void closeTables();

    // Year panel (orgscontroller.cpp).
    /// Fills the four organisation header fields of the year panel.
    void setOrgHeader(const QString &name, const QString &sname, const QString &inn, const QString &kpp);
    YearPanel *yearPanel() const { return m_yearPanel; }
    /// The main window's years list `DBLookupListOrgYears` (display only).
    YearsListView *yearsList() const { return m_yearsList; }
    /// `sPanelYearsList`: a mouse press on it runs the command of sB_changeYear.
    QWidget *yearsListPanel() const { return m_sPanelYearsList; }
    /// "Принять" of the add-year dialog.
    void b_applyAddYearClick();
    /// "Выбрать" (or a double click) of the choose-year dialog.
    void sB_chooseClick();
    /// "Удалить" of the delete-year dialog.
    void sB_deleteClick();
    /// Writes the three burial-object fields to their year row when they are being edited.
    void postBurialFields();

private:
    TDM &m_dm;
    MainWindowPort &m_main;
    OrgsControls m_ui;
    const SupervisoryOfficeDirectory &m_offices;
    TableLoaders *m_tables = nullptr;
    TFormAddYear *m_addYear = nullptr;
    TFormChooseYear *m_chooseYear = nullptr;
    TFormDeleteYear *m_deleteYear = nullptr;
    QVariant m_yearKey;

    // --- organisation panel (orgcommands.cpp) ---
    /// Places the panel into the page "Организация"; runs as the member is initialised.
    class OrgPanel *buildOrgPanel();
    class OrgPanel *m_orgPanel = buildOrgPanel();

    // --- year panel (orgscontroller.cpp) ---
    void buildYearPage();
    void showBurialFields();
    void markBurialFields();
    void burialEdited(int field);
    void yearCursorMoved();

    YearPanel *m_yearPanel = nullptr;
    YearsListView *m_yearsList = nullptr;
    QWidget *m_sPanelYearsList = nullptr;
    QVariant m_burialRowKey;     ///< year row whose burial fields are being edited
    bool m_burialEditing = false;
    bool m_burialLoading = false;
    bool m_burialPosting = false;
    bool m_burialNull[3] = {false, false, false}; ///< loaded NULL and untouched since
};

} // namespace norva
