#pragma once

#include <QApplication>
#include <QString>
#include <memory>

namespace norva {

class TDM;
class TMF;
class TFormChooseOrg;
class TFormAddOrg;
class TFormAddYear;
class TFormChooseYear;
class TFormDeleteYear;
class TFormUpdate;
class TFormChooseRecord;
class TFormSettings;
class TFormExport;

/// QApplication that reports an exception escaping an event handler in an
/// error box and keeps running.
class Application : public QApplication
{
public:
    Application(int &argc, char **argv);
    bool notify(QObject *receiver, QEvent *event) override;
};

/// The data module and every long-lived window, created in the fixed order.
class Program
{
public:
    /// \a appDir: folder of the data files (the executable's by default).
    explicit Program(const QString &appDir = QString());
    ~Program();

    /// Opens and checks both databases and shows what failed; runs on the
    /// organisation manager's first showing.
    void connectToBase();

    /// Ends the run as the exit command does, without its question: an edit
    /// in progress is finished as if its cell were left, the windows close.
    void finishRun();

    /// With a server in settings.ini, asks for the user name and password
    /// (once a run); false when the user quits instead.
    bool signIn();
    /// "Подключение к базе данных…": a new connection is saved and opened.
    void changeConnection();

    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMF> mf;
    std::unique_ptr<TFormChooseOrg> chooseOrg;
    std::unique_ptr<TFormAddOrg> addOrg;
    std::unique_ptr<TFormAddYear> addYear;
    std::unique_ptr<TFormChooseYear> chooseYear;
    std::unique_ptr<TFormDeleteYear> deleteYear;
    std::unique_ptr<TFormUpdate> update;
    std::unique_ptr<TFormChooseRecord> chooseRecord;
    std::unique_ptr<TFormSettings> settings;
    std::unique_ptr<TFormExport> exportForm;

private:
    bool m_signedIn = false;
    QString m_lastUser;
};

/// Registers the program's images (splash, banner).
void initResources();

/// The whole run: splash, windows, first show, event loop. Returns 0.
/// \a appDir: folder of the data files (by default chooseDataFolders()'s).
int runProgram(Application &app, const QString &appDir = QString());

} // namespace norva
