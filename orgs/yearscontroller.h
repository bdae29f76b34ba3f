#pragma once

#include "orgs/tformorgyear.h"

#include <QObject>
#include <QVariant>

class QDoubleSpinBox;
class QLabel;
class QToolButton;
class QWidget;

namespace norva {

class BurialFields;
class TDM;
class TFormAddYear;
class TFormChooseYear;
class TFormDeleteYear;
class YearListDialog;
class YearPanel;
class YearsListView;
struct WorkContext;

/// The main window's controls that the year commands use.
struct YearsControls
{
    QWidget *window = nullptr;   ///< owner of the dialogs and messages
    QWidget *yearPage = nullptr; ///< central page "Отчетный период" (filled here)
    QToolButton *sBB_Edit = nullptr;
    QToolButton *b_delYear = nullptr;
    QToolButton *sB_changeYear = nullptr;
    QToolButton *b_addWaste = nullptr;
    QToolButton *b_delWaste = nullptr;
    QToolButton *sRB_exportToExcel = nullptr;
    QToolButton *printForm = nullptr; ///< "Печать / PDF"
    QDoubleSpinBox *burialNumber = nullptr;
    QDoubleSpinBox *burialNumberNotStandard = nullptr;
    QDoubleSpinBox *burialArea = nullptr;
    QLabel *sL_currentYear = nullptr;
};

/// The years of the current organisation: the page "Отчетный период", the
/// current year, and the commands that add, choose, delete and edit years.
class YearsController : public QObject
{
    Q_OBJECT
public:
    YearsController(TDM &dm, WorkContext &ctx, const YearsControls &controls, QObject *parent = nullptr);
    ~YearsController() override;

    void setYearDialogs(TFormAddYear *add, TFormChooseYear *choose, TFormDeleteYear *remove);
    /// The supervisory-office picker the year requisites dialog uses.
    void setOfficePicker(OfficePicker picker) { m_officePicker = std::move(picker); }
    const OfficePicker &officePicker() const { return m_officePicker; }

    /// Reopens the years list of the current organisation.
    void loadOrgYears();
    /// Sets the key of the main window's and the choose dialog's years lists.
    void setYearKey(const QVariant &yearId);
    /// F5 on the year page: reads the years again (others' additions and
    /// deletions) and makes the current year current again, or another one
    /// when it is gone; the tables are read again with it.
    void refreshYears();
    QVariant yearKey() const { return m_yearKey; }
    /// Makes the year under the main list's key current and loads it.
    void setCurrentYear();
    /// Opens the current organisation's years with its latest year current.
    void chooseLatestYear();

    void addYear();
    void chooseYear();
    void deleteYear();
    void editYear();

    /// "Принять" of the add-year dialog.
    void applyAddYear();
    /// "Выбрать" (or a double click) of the choose-year dialog.
    void applyChosenYear();
    /// "Удалить" of the delete-year dialog: deletes the highlighted year.
    void deleteChosenYear();

    void showYearInfo();
    void showYearOfficial();
    void showYearCodes();
    /// Closes the years list, empties the year panel and the tables; no year is current.
    void clearYearInfo();

    /// Fills the four organisation header fields of the year panel.
    void setOrgHeader(const QString &name, const QString &sname, const QString &inn, const QString &kpp);

    BurialFields *burialFields() const { return m_burial; }
    YearPanel *yearPanel() const { return m_yearPanel; }
    /// The main window's years list `DBLookupListOrgYears` (display only).
    YearsListView *yearsList() const { return m_yearsList; }
    /// `sPanelYearsList`: a mouse press on it runs the command of sB_changeYear.
    QWidget *yearsListPanel() const { return m_sPanelYearsList; }

signals:
    /// A year has been made current: its tables are to be loaded.
    void yearChanged();
    /// No year's tables are to be shown any more.
    void tablesClosed();
    /// Text for the status bar.
    void statusText(const QString &text);

private:
    void buildYearPage();
    void openYearDialog(YearListDialog *dialog);

    TDM &m_dm;
    WorkContext &m_ctx;
    YearsControls m_ui;
    OfficePicker m_officePicker;
    BurialFields *m_burial = nullptr;
    TFormAddYear *m_addYear = nullptr;
    TFormChooseYear *m_chooseYear = nullptr;
    TFormDeleteYear *m_deleteYear = nullptr;
    QVariant m_yearKey;

    YearPanel *m_yearPanel = nullptr;
    YearsListView *m_yearsList = nullptr;
    QWidget *m_sPanelYearsList = nullptr;
};

} // namespace norva
