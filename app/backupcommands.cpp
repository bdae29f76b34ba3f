/*
 * Runs the main menu's backup and restore of the work database. Each command refuses when the work
 * database is on a server. Otherwise it asks for a file through a replaceable asker, runs
 * WorkBackup under a modal progress window that can cancel it, and turns the result's status into
 * a statusText signal or an error message. The askers default to QFileDialog and can be swapped
 * before either command runs. Both commands record whether the work connection was open
 * beforehand, so the caller learns when it must open the databases again.
 */
#include "app/backupcommands.h"

#include "common/messages.h"
#include "store/backup.h"
#include "store/opener.h"
#include "store/tdm.h"

#include <QApplication>
#include <QDate>
#include <QFileDialog>
#include <QFileInfo>
#include <QProgressDialog>

namespace norva {

namespace {

// Filter shared by the save and open dialogs: the first entry lists only .fbk files, the second
// lists every file.
const QString kFilter = QStringLiteral("Резервные копии (*.fbk);;Все файлы (*)");

/// A progress window with "Отмена" for as long as it lives; its function
/// shows gbak's line and tells whether to go on.
class ProgressWindow
{
public:
    // A range of 0 to 0 turns the dialog into a busy indicator with no percentage. Minimum
    // duration 0 shows it at once, and with auto close and auto reset off it stays up until this
    // object is destroyed.
    ProgressWindow(QWidget *owner, const QString &title, const QString &text)
        : m_text(text), m_dialog(text, QStringLiteral("Отмена"), 0, 0, owner)
    {
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::ApplicationModal);
        m_dialog.setMinimumDuration(0);
        m_dialog.setAutoClose(false);
        m_dialog.setAutoReset(false);
        m_dialog.show();
    }

    // The callback captures this, so it must not be called once the window is gone. Both commands
    // destroy the window as soon as the WorkBackup call returns.
    BackupProgress progress()
    {
        return [this](const QString &line) {
            // An empty line brings back the base text alone; any other line is shown beneath the
            // base text.
            m_dialog.setLabelText(line.isEmpty() ? m_text : m_text + QLatin1Char('\n') + line);
            // Pumping events on each call lets the dialog repaint and receive a click on the
            // cancel button between calls.
            QApplication::processEvents();
            // Returning false asks the caller to stop. Because auto reset is off, the canceled
            // flag stays set on every later call.
            return !m_dialog.wasCanceled();
        };
    }

private:
    QString m_text;
    QProgressDialog m_dialog;
};

} // namespace

BackupCommands::BackupCommands(TDM &dm, QWidget *window, QObject *parent)
    : QObject(parent), m_dm(dm), m_window(window)
{
    // The default askers forward straight to the static QFileDialog functions; setSaveFileAsker
    // and setOpenFileAsker replace them.
    m_askSave = [](QWidget *owner, const QString &caption, const QString &path, const QString &filter) {
        return QFileDialog::getSaveFileName(owner, caption, path, filter);
    };
    m_askOpen = [](QWidget *owner, const QString &caption, const QString &path, const QString &filter) {
        return QFileDialog::getOpenFileName(owner, caption, path, filter);
    };
}

bool BackupCommands::backup()
{
    if (m_dm.workOnServer()) {
        // The copy is the server's to make: this workstation has no file of it.
        showError(QStringLiteral("Рабочая база данных находится на сервере. Резервные копии делает и "
                                 "восстанавливает администратор сервера."), m_window);
        return false;
    }
    // The suggested name uses today's date in ISO form, e.g. 2TP_DATA_YYYY-MM-DD.fbk, resolved to
    // an absolute path through the data module's folder.
    const QString suggested = QFileInfo(m_dm.filePath(QStringLiteral("2TP_DATA_%1.fbk")
                                                           .arg(QDate::currentDate().toString(Qt::ISODate))))
                                  .absoluteFilePath();
    const QString target = m_askSave(m_window, QStringLiteral("Резервная копия"), suggested, kFilter);
    // An empty path means the dialog was dismissed: nothing runs and no reopen is asked for.
    if (target.isEmpty())
        return false;

    // Taken before the work because the connection may be closed during it; it is compared with
    // the state afterwards for the return value.
    const bool wasOpen = m_dm.ConnectionData.isOpen();
    BackupResult r;
    {
        // The inner block ends the progress window's life before any status text or error box
        // appears.
        ProgressWindow window(m_window, QStringLiteral("Резервная копия"),
                              QStringLiteral("Сохранение резервной копии базы данных…"));
        r = WorkBackup(m_dm.ConnectionData, m_dm.filePath(TDM::kWorkFile)).backup(target, window.progress());
    }
    switch (r.status) {
    case BackupResult::Status::Done:
        emit statusText(QStringLiteral("Резервная копия сохранена в файле «%1»").arg(target));
        break;
    case BackupResult::Status::Cancelled:
        emit statusText(QStringLiteral("Резервное копирование отменено"));
        break;
    case BackupResult::Status::Failed:
    // On backup, a work-database mismatch is reported like any other failure, with the result's
    // cause as the detail.
    case BackupResult::Status::NotWorkDatabase:
        showError(QStringLiteral("Не удалось сохранить резервную копию в файле «%1».").arg(target), m_window,
                  r.cause);
        break;
    }
    // True only when the connection went from open to closed. A connection that was already closed
    // gives false, whatever the status.
    return wasOpen && !m_dm.ConnectionData.isOpen();
}

bool BackupCommands::restore()
{
    if (m_dm.workOnServer()) {
        // The copy is the server's to make: this workstation has no file of it.
        showError(QStringLiteral("Рабочая база данных находится на сервере. Резервные копии делает и "
                                 "восстанавливает администратор сервера."), m_window);
        return false;
    }
    const QString work = m_dm.filePath(TDM::kWorkFile);
    // The open dialog starts in the program folder, not at a suggested file name as in backup().
    const QString source = m_askOpen(m_window, QStringLiteral("Восстановить из копии"), m_dm.appDir(), kFilter);
    if (source.isEmpty())
        return false;
    // The question names the chosen source and the path keptCopyPath gives for the current file.
    // Declining returns false with nothing touched.
    if (!confirm(QStringLiteral("Данные программы будут заменены данными из резервной копии «%1». "
                                "Текущая база данных будет сохранена как «%2». Продолжить?")
                     .arg(source, WorkBackup::keptCopyPath(work)),
                 m_window))
        return false;

    const bool wasOpen = m_dm.ConnectionData.isOpen();
    BackupResult r;
    {
        ProgressWindow window(m_window, QStringLiteral("Восстановление из копии"),
                              QStringLiteral("Восстановление базы данных из резервной копии…"));
        // The work table list is passed so the copy can be checked. A copy lacking one comes back
        // as NotWorkDatabase, with the table's name in cause.
        r = WorkBackup(m_dm.ConnectionData, work).restore(source, BaseOpener::kWorkTables, window.progress());
    }
    // Appended to both failure messages to say the current database is unchanged.
    const QString untouched = QStringLiteral(" Текущая база данных не изменена.");
    switch (r.status) {
    case BackupResult::Status::Done:
        emit statusText(QStringLiteral("База данных восстановлена из копии «%1». Прежняя база сохранена как «%2»")
                            .arg(source, WorkBackup::keptCopyPath(work)));
        // Success always asks for a reopen, whatever state the connection was in before.
        return true;
    case BackupResult::Status::Cancelled:
        emit statusText(QStringLiteral("Восстановление из копии отменено"));
        break;
    case BackupResult::Status::Failed:
        showError(QStringLiteral("Не удалось восстановить базу данных из копии «%1».").arg(source) + untouched,
                  m_window, r.cause);
        break;
    case BackupResult::Status::NotWorkDatabase:
        showError(QStringLiteral("Файл «%1» не является резервной копией рабочей базы данных программы.")
                          .arg(source) + untouched,
                  m_window, QStringLiteral("В копии нет таблицы «%1».").arg(r.cause));
        break;
    }
    // Cancel and failure paths ask for a reopen only when the connection was open before and is
    // now closed.
    return wasOpen && !m_dm.ConnectionData.isOpen();
}

} // namespace norva
