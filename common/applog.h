#pragma once

#include <QString>

namespace norva {

/// Switchable trace log appending to "Log.txt" in the program's folder.
/// Off by default; a write never raises and costs only the line on failure.
class AppLog
{
public:
    explicit AppLog(const QString &folder = QString());

    void setEnabled(bool on) { m_enabled = on; }
    bool isEnabled() const { return m_enabled; }
    void setFolder(const QString &folder) { m_folder = folder; }
    QString filePath() const;

    /// Appends "<time> <message> " and a line end; opens and closes the file each time.
    void write(const QString &message) noexcept;

private:
    QString m_folder;
    bool m_enabled = false;
};

} // namespace norva
