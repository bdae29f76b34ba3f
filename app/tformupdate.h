#pragma once

#include "store/catalogbuild/servicebuilder.h"
#include "store/catalogstatus.h"

#include <QDialog>

#include <atomic>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QThread;

namespace norva {

class TDM;

/// "Обновление": the catalogues' current state and their update from
/// official files. "Обновить" builds a new service database from the
/// current one overlaid with the chosen files, in a thread of its own; after
/// a summary of the changes and the user's consent it is left as
/// "2TP_SERVICE.FDB.new" in the data folder, which the next start installs.
class TFormUpdate : public QDialog
{
    Q_OBJECT
public:
    /// Asks for a file to open: (parent, caption, filter) → path or empty.
    using FileAsker = std::function<QString(QWidget *, const QString &, const QString &)>;

    explicit TFormUpdate(TDM &dm, QWidget *parent = nullptr);
    ~TFormUpdate() override;

    /// Where the service database script is read (a resource by default).
    void setScriptPath(const QString &path) { m_scriptPath = path; }
    void setFileAsker(FileAsker asker) { m_askFile = std::move(asker); }

    /// Reads the current state of the catalogues into the labels.
    void showStatus();
    /// Starts the build with the chosen files; false when none is chosen.
    bool startUpdate();
    bool isBuilding() const { return m_worker != nullptr; }

    QLabel *versionLabel = nullptr;
    QLabel *countsLabel = nullptr;
    QLineEdit *fkkoFile = nullptr;
    QLineEdit *okatoFile = nullptr;
    QLineEdit *okoguFile = nullptr;
    QProgressBar *gauge = nullptr;
    QPlainTextEdit *summary = nullptr;
    QPushButton *updateButton = nullptr;
    QPushButton *cancelButton = nullptr;

    /// The SPR_VERSION of a build made on \a today over the \a current one:
    /// a new FKKO takes today's date; otherwise the edition goes up.
    static QString nextVersion(const QString &current, bool newFkko, const QDate &today);

    /// While building: stops the build; otherwise closes the window.
    void reject() override;

signals:
    /// The build ended (installed, declined, failed or cancelled).
    void finished();
    /// The user wants the program started again now.
    void restartRequested();

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    struct Outcome;
    void buildDone(const std::shared_ptr<Outcome> &outcome);
    QString preparedPath() const;
    void setBusy(bool busy);

    TDM &m_dm;
    QString m_scriptPath = ServiceBuilder::builtInScript();
    FileAsker m_askFile;
    CatalogStatus m_status;
    QThread *m_worker = nullptr;
    std::atomic<bool> m_cancel{false};
};

} // namespace norva
