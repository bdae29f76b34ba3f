#pragma once

#include <QObject>

class QWidget;

namespace norva {

class OrgPanel;
class TDM;
class YearsController;
struct WorkContext;

/// The current organisation: the page "Организация" and its requisites.
class OrgsController : public QObject
{
    Q_OBJECT
public:
    /// Fills \a orgPage with the organisation panel; \a window owns the dialogs and messages.
    OrgsController(TDM &dm, WorkContext &ctx, YearsController &years, QWidget *window, QWidget *orgPage,
                   QObject *parent = nullptr);

    /// Takes the highlighted organisation of the register into the work context and shows it.
    void loadOrg();
    void showOrgInfo();
    /// Fills the organisation panel's code fields.
    void showOrgCodes();
    /// Forgets the current organisation and year and empties both panels.
    void clearOrgInfo();
    /// Edits the current organisation's requisites.
    void editOrg();
    /// F5 on the organisation page: reads the current organisation, its own
    /// wastes and its years again; one deleted elsewhere is said and let go.
    void refreshOrg();

signals:
    /// Text for the status bar.
    void statusText(const QString &text);
    /// The name the main window's caption shows.
    void organisationCaption(const QString &name);

private:
    TDM &m_dm;
    WorkContext &m_ctx;
    YearsController &m_years;
    QWidget *m_window;
    OrgPanel *m_orgPanel;
};

} // namespace norva
