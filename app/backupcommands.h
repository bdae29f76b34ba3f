#pragma once

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace norva {

class TDM;

/// "Резервная копия…" and "Восстановить из копии…" of the main menu: the
/// file dialogs, the question, the progress window and the messages around
/// the work database's backups (WorkBackup).
class BackupCommands : public QObject
{
    Q_OBJECT
public:
    /// Asks for a file: (owner, caption, suggested path, filter) → the path,
    /// empty when the user dismissed the dialog.
    using FileAsker = std::function<QString(QWidget *, const QString &, const QString &, const QString &)>;

    BackupCommands(TDM &dm, QWidget *window, QObject *parent = nullptr);

    /// Replace the save and open dialogs (QFileDialog by default).
    void setSaveFileAsker(FileAsker asker) { m_askSave = std::move(asker); }
    void setOpenFileAsker(FileAsker asker) { m_askOpen = std::move(asker); }

    /// Writes a backup of the work database to a file the user picks.
    /// Returns true when the work connection was left closed and the
    /// databases must be opened again.
    bool backup();
    /// Replaces the work database with a backup the user picks, after
    /// checking it. Returns true when the databases must be opened again.
    bool restore();

signals:
    void statusText(const QString &text);

private:
    TDM &m_dm;
    QWidget *m_window;
    FileAsker m_askSave;
    FileAsker m_askOpen;
};

} // namespace norva
