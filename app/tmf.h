#pragma once

#include "common/applog.h"
#include "tables/core/gridoptions.h"
#include "common/workcontext.h"

#include <QMainWindow>
#include <functional>
#include <memory>

class QLabel;
class QStackedWidget;

namespace norva {

class AnnualBuild;
class BackupCommands;
class AnnualTable;
class QuarterlyTable;
class PaperCommands;
class ReportCommands;
class OrgsController;
class YearsController;
class MainRibbon;
class ShellCommands;
class SupervisoryOfficeDirectory;
class TDM;
class TFormChooseOrg;
class TFormUpdate;

/// The main window: ribbon, central pages, status bar and the work context.
class TMF : public QMainWindow
{
    Q_OBJECT
public:
    static const QString kTitle; ///< "Norvalink. 2-ТП (отходы)"

    explicit TMF(TDM &dm, QWidget *parent = nullptr);
    ~TMF() override;

    void setChooser(TFormChooseOrg *chooser) { m_chooser = chooser; }
    /// The catalogue update dialog "Обновление" opens.
    void setUpdateDialog(TFormUpdate *dialog) { m_update = dialog; }
    TDM &dm() { return m_dm; }
    ShellCommands *shell() const { return m_shell; }
    OrgsController *orgs() const { return m_orgs; }
    YearsController *years() const { return m_years; }
    AnnualTable *annualTable() const { return m_annual; }
    QuarterlyTable *quarterlyTable() const { return m_quarterly; }
    AnnualBuild *annualBuild() const { return m_build; }
    BackupCommands *backups() const { return m_backups; }
    PaperCommands *paper() const { return m_paper; }
    /// Opens and checks the databases again (after a restore replaced the work file).
    void setReconnect(std::function<void()> reconnect) { m_reconnect = std::move(reconnect); }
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
    /// Lets go of the old data, opens the databases again and shows the
    /// organisation manager for a new choice.
    void reopenDatabases();

    AppLog log;
    bool EnableChangeNotZero = false;
    /// Layout options of the two waste grids, set by the settings dialog.
    GridOptions annualGrid;
    GridOptions quarterlyGrid{6, true, 8};

    /// The ribbon with every command's button and the main menu.
    MainRibbon *ribbon() const { return m_ribbon; }
    /// Index of the central page shown: 0 organisation, 1 period, 2 quarters, 3 annual form.
    int currentPage() const;
    QWidget *page(int index) const;
    /// Text of the status bar's message panel.
    QString statusText() const;
    /// The year shown after "Текущий год: " in the status bar.
    QString currentYearText() const;

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void buildPages();
    void connectCommands();
    void showAnnualForm();

    TDM &m_dm;
    MainRibbon *m_ribbon = nullptr;
    QStackedWidget *m_pages = nullptr;
    QLabel *m_currentYear = nullptr;
    QLabel *m_statusMessage = nullptr;
    TFormChooseOrg *m_chooser = nullptr;
    TFormUpdate *m_update = nullptr;
    ShellCommands *m_shell = nullptr;
    ReportCommands *m_reports = nullptr;
    PaperCommands *m_paper = nullptr;
    OrgsController *m_orgs = nullptr;
    YearsController *m_years = nullptr;
    AnnualTable *m_annual = nullptr;
    QuarterlyTable *m_quarterly = nullptr;
    AnnualBuild *m_build = nullptr;
    BackupCommands *m_backups = nullptr;
    std::function<void()> m_reconnect;
    std::unique_ptr<SupervisoryOfficeDirectory> m_offices;
    WorkContext m_context;
    QString m_executableVersion = QStringLiteral("1.0.0.0");
    QString m_catalogueVersion;
    bool m_revealed = false;
    bool m_closingUnasked = false;
};

} // namespace norva
