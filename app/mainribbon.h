#pragma once

#include "app/ribbon.h"

#include <QHash>

class QAction;
class QDoubleSpinBox;
class QMenu;
class QToolButton;

namespace norva {

/// The commands of the main window's ribbon and main menu.
enum class Command {
    OrgManager,
    EditOrg,
    AddYear,
    DeleteYear,
    ChooseYear,
    EditYear,
    AddQuarterlyWaste,
    DeleteQuarterlyWaste,
    ClearQuarterlyTable,
    DisposalObjects, ///< the quarter's disposal objects
    ImportFromXml,
    ImportFromNorvalink,
    BuildAnnualTable,
    BuildAnnualTableOnForm, ///< the second, hidden "Сформировать таблицу" on the annual form's tab
    AddAnnualWaste,
    DeleteAnnualWaste,
    CarryOverBalances,
    ClearAnnualTable,
    ExportToExcel,
    ExportToXml,
    PrintForm, ///< "Печать / PDF": print preview, printing and PDF of the form
    OpenReportFolder,
    OpenPortal,
    Settings,
    UpdateProgram,
    BackupDatabase,  ///< main menu only: "Резервная копия…"
    RestoreDatabase, ///< main menu only: "Восстановить из копии…"
    About,
    Help,
    Site,
    Exit ///< main menu only
};

/// The main window's ribbon: its tabs, groups, buttons, quarter switch,
/// burial-object fields and the main menu. It only shows the commands and
/// reports which one was given; the main window decides what each does.
class MainRibbon : public Ribbon
{
    Q_OBJECT
public:
    explicit MainRibbon(QWidget *parent = nullptr);

    /// The command's ribbon button (null for the main menu's own commands).
    QToolButton *button(Command c) const { return m_buttons.value(c); }
    /// The command's main-menu item (Settings, UpdateProgram, BackupDatabase,
    /// RestoreDatabase, About, Help, Exit), else null.
    QAction *menuAction(Command c) const { return m_actions.value(c); }
    /// Enables or disables the button and the menu item of \a c.
    void setCommandEnabled(Command c, bool on);
    void setCommandVisible(Command c, bool on);

    /// Checks the switch of quarter \a quarter (1–4) without announcing it.
    void setQuarter(int quarter);
    QToolButton *quarterButton(int quarter) const { return m_quarters[quarter - 1]; }

    /// The three fields of the burial-object group: number, number not meeting
    /// the standards, area.
    QDoubleSpinBox *burialNumber() const { return m_burial[0]; }
    QDoubleSpinBox *burialNumberNotStandard() const { return m_burial[1]; }
    QDoubleSpinBox *burialArea() const { return m_burial[2]; }

signals:
    void triggered(norva::Command command);
    /// A quarter switch was clicked (1–4).
    void quarterChosen(int quarter);

private:
    QToolButton *add(RibbonGroup *group, Command c, const QString &objectName, const QString &caption,
                     const QIcon &icon, const QString &hint = QString());
    QAction *addMenuItem(QMenu *menu, Command c, const QString &text);
    void buildQuarterSwitch(RibbonGroup *group);
    void buildBurialFields(RibbonGroup *group);

    QHash<Command, QToolButton *> m_buttons;
    QHash<Command, QAction *> m_actions;
    QToolButton *m_quarters[4] = {};
    QDoubleSpinBox *m_burial[3] = {};
};

} // namespace norva
