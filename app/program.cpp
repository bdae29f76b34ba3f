/*
 * Builds and runs the whole program: runProgram() shows the splash, constructs Program, does the
 * main window's first show, runs the event loop and then ends the run with finishRun(). Program
 * owns the data module and every long-lived dialog and wires their signals so the organisation
 * chooser drives the flow. Its first showing calls connectToBase(), which signs in for a server
 * connection, opens the databases through BaseOpener and reports each failure status, while
 * choosing an organisation loads it into the main window. Application::notify() and
 * showCurrentException() turn exceptions that escape handlers into error boxes.
 */
#include "app/program.h"

#include <QCoreApplication>
#include <QProcess>

#include "common/messages.h"
#include "app/backupcommands.h"
#include "app/datafolders.h"
#include "app/openmessages.h"
#include "app/termination.h"
#include "app/tformsettings.h"
#include "app/connectiondialog.h"
#include "app/shellcommands.h"
#include "app/signindialog.h"
#include "app/usersettings.h"
#include "app/tformsplash.h"
#include "app/tformupdate.h"
#include "app/tmf.h"
#include "orgs/burialfields.h"
#include "orgs/orgscontroller.h"
#include "orgs/tformaddorg.h"
#include "orgs/tformaddyear.h"
#include "orgs/tformchooseorg.h"
#include "orgs/tformchooseyear.h"
#include "orgs/tformdeleteyear.h"
#include "orgs/yearscontroller.h"
#include "report/papercommands.h"
#include "report/tformexport.h"
#include "store/dberror.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "tables/annualbuild.h"
#include "tables/tformchooserecord.h"

#include <QAbstractItemView>
#include <QDateTime>
#include <QDir>
#include <QMetaProperty>
#include <exception>

namespace norva {

namespace {

/// Shows the exception being handled with its own text (inside a catch block).
void showCurrentException()
{
    try {
        // Rethrows the exception in flight so its type can be matched; outside a catch block this
        // rethrow would call std::terminate.
        throw;
    } catch (const DbError &e) {
        showError(e.message());
    } catch (const std::exception &e) {
        showError(QString::fromLocal8Bit(e.what()));
    } catch (...) {
        // An exception of unknown type still gets an error box, with an empty text.
        showError(QString());
    }
}

/// Ends an edit in progress in any grid as if its cell were left: the value
/// is saved when the model takes it; one it refuses is dropped with a line in
/// the log, written even while tracing is off.
void finishOpenEdits(AppLog &log)
{
    for (QWidget *w : QApplication::allWidgets()) {
        auto *view = qobject_cast<QAbstractItemView *>(w);
        if (!view || !view->model())
            continue;
        // The open editor of the current cell (the grids open no persistent
        // editors; isPersistentEditorOpen() is true for any open editor).
        const QModelIndex index = view->currentIndex();
        // The current index's widget is its open editor, if any; a view with no open editor or no
        // delegate for that cell is skipped.
        QWidget *editor = view->indexWidget(index);
        QAbstractItemDelegate *delegate = view->itemDelegateForIndex(index);
        if (!editor || !delegate)
            continue;
        // The typed text is read through the editor's user property before setModelData(), to
        // compare with what the model holds afterwards.
        const QString typed = editor->metaObject()->userProperty().read(editor).toString();
        bool taken = false;
        // Any dataChanged from the model during setModelData() counts as the value taken; a throw
        // from it counts as refused.
        const auto watch = QObject::connect(view->model(), &QAbstractItemModel::dataChanged,
                                            [&taken] { taken = true; });
        try {
            delegate->setModelData(editor, view->model(), index);
        } catch (...) {
            taken = false;
        }
        QObject::disconnect(watch);
        // A refused value is logged only when it differs from the model's current edit value, so a
        // cell left unchanged writes no line.
        if (!taken && typed != index.data(Qt::EditRole).toString()) {
            const bool tracing = log.isEnabled();
            // Logging is switched on just for this line, and the earlier tracing state is put back
            // after it.
            log.setEnabled(true);
            // Row and column are shown counting from 1: index row 0, column 2 is written as строка
            // 1, графа 3.
            log.write(QStringLiteral("Завершение работы по сигналу: значение \"%1\" (строка %2, графа %3) не сохранено")
                          .arg(typed)
                          .arg(index.row() + 1)
                          .arg(index.column() + 1));
            log.setEnabled(tracing);
        }
        // The editor is closed whether or not its value was taken, so no editor stays open while
        // the windows close.
        emit delegate->closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

} // namespace

Application::Application(int &argc, char **argv) : QApplication(argc, argv) {}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        // An exception out of any event handler is shown and the event reported as unhandled
        // (false), so the event loop keeps running.
        return QApplication::notify(receiver, event);
    } catch (...) {
        showCurrentException();
    }
    return false;
}

// The data module comes first because the main window and the dialogs take it by reference; each
// dialog is then handed to the window, chooser or controller that opens it.
Program::Program(const QString &appDir)
{
    initResources();
    dm = std::make_unique<TDM>(appDir);
    mf = std::make_unique<TMF>(*dm);
    chooseOrg = std::make_unique<TFormChooseOrg>(*dm, mf.get());
    mf->setChooser(chooseOrg.get());
    // Reconnection from the main window and the chooser's first showing both go through
    // connectToBase().
    mf->setReconnect([this] { connectToBase(); });
    TFormChooseOrg *chooser = chooseOrg.get();
    TMF *main = mf.get();
    QObject::connect(chooser, &TFormChooseOrg::firstShown, [this] { connectToBase(); });
    QObject::connect(chooser, &TFormChooseOrg::closedWithoutChoice, [] { requestTermination(); });
    // Choosing an organisation clears the status line, loads the organisation, shows its codes and
    // selects its latest year.
    QObject::connect(chooser, &TFormChooseOrg::orgChosen, [main] {
        main->setStatusText(QString()); // "Организация добавлена" and the like belong to the manager's work
        main->orgs()->loadOrg();
        main->orgs()->showOrgCodes();
        main->years()->chooseLatestYear();
    });
    QObject::connect(chooser, &TFormChooseOrg::choiceMade, [main](const QString &name) {
        main->setOrganisationCaption(name);
        // The main window is revealed only on the first choice; later choices just update its
        // caption.
        if (!main->isRevealed())
            main->reveal();
    });
    QObject::connect(chooser, &TFormChooseOrg::orgDeleting, main, &TMF::closeTables);
    QObject::connect(chooser, &TFormChooseOrg::orgCleared, main->orgs(), &OrgsController::clearOrgInfo);
    QObject::connect(chooser, &TFormChooseOrg::statusText, main, &TMF::setStatusText);
    addOrg = std::make_unique<TFormAddOrg>(*dm, *chooseOrg, chooseOrg.get());
    QObject::connect(addOrg.get(), &TFormAddOrg::statusText, main, &TMF::setStatusText);
    chooseOrg->setAddDialog(addOrg.get());
    addYear = std::make_unique<TFormAddYear>(mf.get());
    chooseYear = std::make_unique<TFormChooseYear>(mf.get());
    deleteYear = std::make_unique<TFormDeleteYear>(mf.get());
    update = std::make_unique<TFormUpdate>(*dm, mf.get());
    mf->setUpdateDialog(update.get());
    QObject::connect(update.get(), &TFormUpdate::restartRequested, [main] {
        // The new process gets the same arguments without the program path; this window closes,
        // unasked, only when the start succeeded.
        if (QProcess::startDetached(QCoreApplication::applicationFilePath(), QCoreApplication::arguments().mid(1))) {
            main->setClosingUnasked(true);
            main->close();
        }
    });
    chooseRecord = std::make_unique<TFormChooseRecord>(mf.get());
    mf->annualBuild()->setChooser(chooseRecord.get());
    settings = std::make_unique<TFormSettings>(*mf, dm->appDir(), mf.get());
    exportForm = std::make_unique<TFormExport>(mf.get());
    mf->paper()->setExportDialog(exportForm.get());
    mf->shell()->setSettingsDialog(settings.get());
    QObject::connect(settings.get(), &TFormSettings::connectionRequested, [this] { changeConnection(); });
    mf->years()->setYearDialogs(addYear.get(), chooseYear.get(), deleteYear.get());
}

bool Program::signIn()
{
    const QString ini = QDir(dm->appDir()).filePath(UserSettings::kFileName);
    // Loops until a connection is settled; the settings file is read again on each turn, so a
    // connection changed in ConnectionDialog is picked up on the next one.
    for (;;) {
        const WorkConnection where = WorkConnection::read(ini);
        // A local file needs no sign-in: it is set on the data module and accepted at once.
        if (!where.isServer()) {
            dm->setWorkConnection(where);
            return true;
        }
        // A reconnection to the same server keeps the sign-in of this run.
        if (m_signedIn && dm->workConnection() == where)
            return true;
        // The dialog starts with the user name last used in this run.
        SignInDialog dialog(where, m_lastUser, chooseOrg.get());
        dialog.exec();
        switch (dialog.outcome()) {
        case SignInDialog::Outcome::SignedIn: {
            const Credentials who = dialog.credentials();
            m_lastUser = who.user;
            dm->setWorkConnection(where, who);
            m_signedIn = true;
            return true;
        }
        case SignInDialog::Outcome::ChangeConnection: {
            ConnectionDialog change(dm->appDir(), where, dialog.credentials(), chooseOrg.get());
            // Only an accepted server connection is taken here; a local choice or a cancel goes
            // round the loop again.
            if (change.exec() == QDialog::Accepted && change.connection().isServer()) {
                // Its test attached with these: no second question.
                const Credentials who = change.credentials();
                m_lastUser = who.user;
                dm->setWorkConnection(change.connection(), who);
                m_signedIn = true;
                return true;
            }
            continue; // the file beside the program, or back to the sign-in
        }
        case SignInDialog::Outcome::Quit:
            // Quitting the sign-in ends the program; the caller then disables the chooser's
            // buttons.
            requestTermination();
            return false;
        }
    }
}

void Program::changeConnection()
{
    // Starts from the connection stored in the settings file and the last user name, with an empty
    // password.
    ConnectionDialog dialog(dm->appDir(), WorkConnection::read(QDir(dm->appDir()).filePath(UserSettings::kFileName)),
                            {m_lastUser, QString()}, settings.get());
    if (dialog.exec() != QDialog::Accepted)
        return;
    const WorkConnection where = dialog.connection();
    const Credentials who = dialog.credentials();
    // The user name is kept only for a server, and m_signedIn follows the new connection's kind,
    // so a later reconnection to that server skips the sign-in.
    if (where.isServer())
        m_lastUser = who.user;
    dm->setWorkConnection(where, who);
    m_signedIn = where.isServer();
    mf->reopenDatabases();
}

void Program::connectToBase()
{
    if (!signIn()) {
        chooseOrg->setButtonsEnabled(false);
        return;
    }
    BaseOpener opener(*dm);
    // The organisation list is closed before the open; openOrgList() reopens it only once every
    // check below has passed.
    dm->DataSetOrg.close();
    const OpenResult r = opener.open();
    // The engine replaces the signal handlers when it loads: put ours back.
    installTerminationSignals();
    switch (r.status) {
    case OpenResult::Status::ConnectFailed:
        // The next reconnection asks for the sign-in again.
        if (r.failedFile == TDM::kWorkFile && dm->workOnServer())
            m_signedIn = false;
        // Another copy holds the file: nothing is connected, as below.
        if (r.errorKind == DbError::Kind::Locked)
            chooseOrg->setButtonsEnabled(false);
        // Only a corrupt work file gets the Yes/No box; after a successful restore connectToBase()
        // runs again, so a second failure is reported the same way.
        if (restoreWouldHelp(r)) {
            // The main menu is out of reach until an organisation is chosen: offer the restore here.
            const MsgAnswer answer = messenger().show(
                {kCaptionError, MsgIcon::Error, MsgButtons::YesNo,
                 kNotConnected, openFailureText(r, true)},
                chooseOrg.get());
            if (answer == MsgAnswer::Yes && mf->backups()->restore())
                connectToBase();
            return;
        }
        showError(kNotConnected, chooseOrg.get(), openFailureText(r));
        return;
    case OpenResult::Status::UpgradeCopyFailed:
        showError(QStringLiteral("Не удалось сохранить копию рабочей базы данных «%1» перед обновлением ее "
                                 "структуры. Обновление не выполнено.").arg(r.upgradeCopy),
                  chooseOrg.get(), r.cause);
        return;
    case OpenResult::Status::UpgradeFailed:
        // With the name of the pre-upgrade copy the user learns where it lies; without one only
        // the engine's cause is shown.
        if (!r.upgradeCopy.isEmpty()) {
            showError(QStringLiteral("Не удалось обновить структуру рабочей базы данных. Копия базы данных до "
                                     "обновления сохранена как «%1».").arg(r.upgradeCopy),
                      chooseOrg.get(), r.cause);
            return;
        }
        showError(r.cause);
        return;
    case OpenResult::Status::UpgradeBusy:
        showError(kUpgradeBusy, chooseOrg.get(), r.cause);
        // The chooser's buttons stay disabled until a later reconnection gets through.
        chooseOrg->setButtonsEnabled(false);
        return;
    case OpenResult::Status::RegistryFailed:
    case OpenResult::Status::CheckFailed:
        // The engine's text in a plain error box, as for any database error.
        showError(r.cause);
        return;
    // Nothing is shown for NotConnected; the chooser is only disabled.
    case OpenResult::Status::NotConnected:
        chooseOrg->setButtonsEnabled(false);
        return;
    default:
        break;
    }
    // Reached by every status not handled above, so the executable version is passed on even when
    // a table check then fails.
    if (!r.executableVersion.isEmpty())
        mf->setExecutableVersion(r.executableVersion);
    switch (r.status) {
    case OpenResult::Status::WorkTableMissing:
        showError(QStringLiteral("В рабочей базе данных отсутствует одна или несколько необходимых таблиц."),
                  chooseOrg.get());
        return;
    case OpenResult::Status::ServiceTableMissing:
        showError(QStringLiteral("В сервисной базе данных отсутствует одна или несколько необходимых таблиц."),
                  chooseOrg.get());
        return;
    default:
        break;
    }
    // From here both databases are open and complete: the chooser is enabled, the organisation
    // list opened with its first row current, and the chooser's key set only when that list has a
    // row.
    chooseOrg->setButtonsEnabled(true);
    mf->orgs()->clearOrgInfo();
    mf->years()->burialFields()->setEnabled(true);
    dm->openOrgList();
    dm->DataSetOrg.setCurrentRow(0);
    mf->setCatalogueVersion(r.catalogueVersion);
    if (dm->DataSetOrg.hasCurrent())
        chooseOrg->setKey(dm->DataSetOrg.currentKey());
    // Opened for the current context's organisation only when not already open, so a later
    // reconnection leaves an open one as it is.
    if (!dm->DataSetGarb.isOpen())
        dm->DataSetGarb.open(mf->context().orgId);
}

void Program::finishRun()
{
    // Open edits are finished before the windows close, so a value typed in a cell is either saved
    // or logged rather than silently lost.
    finishOpenEdits(dm->log);
    mf->setClosingUnasked(true);
    mf->close();
}

Program::~Program()
{
    // Dialogs first (children of the main window), the data module last.
    exportForm.reset();
    settings.reset();
    chooseRecord.reset();
    update.reset();
    deleteYear.reset();
    chooseYear.reset();
    addYear.reset();
    addOrg.reset();
    chooseOrg.reset();
    // The main window goes only after every dialog parented to it: had it gone first, Qt would
    // delete those dialogs with it and the later resets would delete them again.
    mf.reset();
    dm.reset();
}

int runProgram(Application &app, const QString &appDir)
{
    try {
        installTerminationSignals();
        initResources();
        TFormSplash splash;
        splash.show();
        splash.TimerSplash.start();
        // The splash stays up for at least 3000 ms counted from this moment.
        TFormSplash::waitAtLeast(QDateTime::currentMSecsSinceEpoch(), 3000);
        QApplication::setApplicationName(QStringLiteral("Norvalink. 2-ТП (отходы)"));
        // An empty appDir selects the program-data folders instead of a given folder.
        if (appDir.isEmpty())
            useProgramDataFolders();

        Program program(appDir);
        splash.close();
        // A termination requested during construction skips the first show and the event loop, but
        // finishRun() still runs.
        if (!terminationRequested())
            program.mf->doFirstShow();
        if (!terminationRequested())
            app.exec();
        // The end the exit command takes, without its question.
        program.finishRun();
    } catch (...) {
        showCurrentException();
    }
    // The result is 0 even after an exception.
    return 0;
}

} // namespace norva
