#pragma once

#include "common/workcontext.h"

#include <QString>
#include <QVariant>

namespace norva {

/// What the windows of the subsystems need from the main window.
class MainWindowPort
{
public:
    virtual ~MainWindowPort() = default;

    virtual WorkContext &context() = 0;

    virtual QString executableVersion() const = 0;
    virtual void setExecutableVersion(const QString &version) = 0;
    virtual void setCatalogueVersion(const QString &version) = 0;

    /// Forgets the current organisation and year and empties both panels.
    virtual void clearOrgInfo() = 0;
    /// Enables or disables the three burial-object fields.
    virtual void setBurialFieldsEnabled(bool on) = 0;

    /// True once the first choice of an organisation has shown the window.
    virtual bool isRevealed() const = 0;
    /// Maximises the window and makes it opaque.
    virtual void reveal() = 0;
    /// "Norvalink Форма 2-ТП (отходы) - [" + name + "]".
    virtual void setOrganisationCaption(const QString &name) = 0;
    /// Text of the status bar's message panel.
    virtual void setStatusText(const QString &text) = 0;

    /// Takes the highlighted organisation into the work context and shows it.
    virtual void loadOrg() = 0;
    /// Fills the organisation panel's code fields.
    virtual void showOrgCodes() = 0;
    /// Reopens the years list of the current organisation.
    virtual void loadOrgYears() = 0;
    /// Sets the key of the main window's and the choose dialog's years lists.
    virtual void setYearKey(const QVariant &yearId) = 0;
    /// Makes the year under the main window list's key current and loads it.
    virtual void setCurrentYear() = 0;
    /// Closes every dataset behind the waste tables.
    virtual void closeTables() = 0;
};

} // namespace norva
