#pragma once

#include "store/workconnection.h"
#include "tables/core/gridoptions.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <stdexcept>

namespace norva {

/// "settings.ini" could not be written.
class SettingsError : public std::runtime_error
{
public:
    explicit SettingsError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

/// The seven user options kept in "settings.ini" in the program folder.
class UserSettings
{
public:
    /// The options in the order they are read and written.
    enum Option {
        AnnualShowSum,
        AnnualShowGroup,
        AnnualLockColumn,
        QuarterShowSum,
        QuarterShowGroup,
        QuarterLockColumn,
        EnableChangeNotZero,
        OptionCount
    };

    static const QString kFileName; ///< "settings.ini"

    /// \a folder is the program folder holding the file.
    explicit UserSettings(const QString &folder);

    QString filePath() const { return m_path; }

    /// Reads every option; a missing file, section or key, or a value that is
    /// not an integer, gives the option's default; any other integer than 0 is on.
    void load();
    /// Writes all seven options as "1" or "0", keeping the file's other lines,
    /// through a temporary file that replaces the file only once complete.
    /// Throws SettingsError, with the system's reason, when the file cannot
    /// be written; the file then stays as it was.
    void save() const;

    bool value(Option o) const { return m_values[o]; }
    void setValue(Option o, bool on) { m_values[o] = on; }

    static QString section(Option o);
    static QString key(Option o);
    static bool defaultValue(Option o);

    /// The annual grid's layout under these options (6 fixed columns).
    GridOptions annualGrid() const;
    /// The quarterly grid's layout under these options (8 fixed columns).
    GridOptions quarterlyGrid() const;

private:
    /// \a current (the file's content) with the options' lines set.
    QByteArray updatedIni(const QByteArray &current) const;

    QString m_path;
    std::array<bool, OptionCount> m_values{};
};

/// Writes \a where into the "[Database]" section of "settings.ini" in
/// \a folder, keeping the file's other lines; throws SettingsError.
void saveWorkConnection(const QString &folder, const WorkConnection &where);

} // namespace norva
