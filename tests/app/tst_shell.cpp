/*
 * Tests the main window's shell commands on a TDM and TMF built over a temporary program folder
 * with no database opened: how the settings dialog loads, applies and writes settings.ini, the
 * help, web-link, about and update commands, and the clearing of the status text. Shell owns the
 * folder, the data module and the window. It records each URL the window asks to open instead of
 * launching anything, and returns viewerInstalled as the opener's result. Modal dialogs are driven
 * through whenModal, which polls for the active modal widget of the wanted type and hands it to a
 * callback while the triggering click is still inside its modal loop.
 */
#include "app/links.h"
#include "app/program.h"
#include "app/shellcommands.h"
#include "app/tformabout.h"
#include "app/tformnoviewer.h"
#include "app/tformsettings.h"
#include "app/tformupdate.h"
#include "app/mainribbon.h"
#include "app/tmf.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/scriptedmessenger.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <functional>

using namespace norva;
using norva::test::ScriptedMessenger;

// Needed so GridOptions can serve as a QTest data column and be fetched with QFETCH.
Q_DECLARE_METATYPE(norva::GridOptions)

namespace {

/// The main window over a program folder of its own (no database opened).
struct Shell
{
    // A default QByteArray is null and writes no file, which gives the missing-file case. A
    // non-null but empty array would instead create an empty file.
    explicit Shell(const QByteArray &ini = QByteArray())
    {
        if (!ini.isNull())
            writeIni(ini);
        // dm is built before mf because TMF takes it by reference. Members are destroyed in
        // reverse order of declaration, so the window goes first and the folder last.
        dm = std::make_unique<TDM>(dir.path());
        mf = std::make_unique<TMF>(*dm);
        // Every URL is recorded and the opener returns viewerInstalled, so tests choose whether
        // opening succeeds without starting a viewer.
        mf->shell()->setUrlOpener([this](const QUrl &url) {
            opened << url;
            return viewerInstalled;
        });
    }

    QString iniPath() const { return QDir(dir.path()).filePath(QStringLiteral("settings.ini")); }

    void writeIni(const QByteArray &bytes)
    {
        QFile f(iniPath());
        // QVERIFY returns only from this helper on failure; the failure is still recorded for the
        // running test.
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }

    QByteArray iniBytes() const
    {
        QFile f(iniPath());
        // A missing file gives an empty array, which compares equal to the null array of the
        // missing-file case.
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    std::unique_ptr<TFormSettings> settings()
    {
        // Constructing the dialog loads the settings and applies them to the window. Registering
        // it makes the ribbon's Settings command show this same dialog. The unique_ptr is declared
        // after the Shell in each test, so it is destroyed before the window.
        auto s = std::make_unique<TFormSettings>(*mf, dir.path(), mf.get());
        mf->shell()->setSettingsDialog(s.get());
        return s;
    }

    QTemporaryDir dir;
    std::unique_ptr<TDM> dm;
    std::unique_ptr<TMF> mf;
    QList<QUrl> opened;
    bool viewerInstalled = true;
};

// Compares all three fields; the tests use QVERIFY with this operator rather than QCOMPARE.
bool operator==(const GridOptions &a, const GridOptions &b)
{
    return a.footerRows == b.footerRows && a.grouping == b.grouping && a.frozenColumns == b.frozenColumns;
}

/// Runs \a handle on the next modal dialog of type T once it is shown.
template<typename T>
void whenModal(std::function<void(T *)> handle)
{
    // Polls every 10 ms from the event loop. The timer stops and deletes itself once a matching
    // dialog is active.
    auto *timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, timer, [timer, handle] {
        // Any other active modal widget, or none, is ignored until one of type T appears.
        if (auto *w = qobject_cast<T *>(QApplication::activeModalWidget())) {
            // The timer is stopped before the callback, so the callback's own clicks cannot fire
            // it again.
            timer->stop();
            timer->deleteLater();
            handle(w);
        }
    });
    timer->start(10);
}

// Fields in order are footerRows, grouping and frozenColumns. Annual defaults freeze 6 columns and
// quarterly defaults freeze 8.
const GridOptions kAnnualOn{6, true, 6};
const GridOptions kQuarterlyOn{6, true, 8};
const GridOptions kOff{0, false, 0};

} // namespace

class TestShell : public QObject
{
    Q_OBJECT

private slots:
    void settingsAreLoadedAndApplied_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<GridOptions>("annual");
        QTest::addColumn<GridOptions>("quarterly");
        QTest::addColumn<bool>("enableChangeNotZero");
        QTest::newRow("no file") << QByteArray() << kAnnualOn << kQuarterlyOn << false;
        // Non-numeric values fall back to the defaults for both grids and for EnableChangeNotZero.
        QTest::newRow("not a number") << QByteArray("[2TP_Form]\nShowSum=abc\n[Common]\nEnableChangeNotZero=abc\n")
                                      << kAnnualOn << kQuarterlyOn << false;
        // ShowSum=0 turns off only the annual footer; every other option keeps its default.
        QTest::newRow("zero") << QByteArray("[2TP_Form]\nShowSum=0\n") << GridOptions{0, true, 6} << kQuarterlyOn
                              << false;
        // Any non-zero value counts as on, so 2 behaves like 1 for ShowSum and
        // EnableChangeNotZero.
        QTest::newRow("two") << QByteArray("[2TP_Form]\nShowSum=2\n[Common]\nEnableChangeNotZero=2\n") << kAnnualOn
                             << kQuarterlyOn << true;
        QTest::newRow("all off")
            << QByteArray("[2TP_Form]\nShowSum=0\nShowGroup=0\nLockColumn=0\n"
                          "[Quarters]\nShowSum=0\nShowGroup=0\nLockColumn=0\n[Common]\nEnableChangeNotZero=0\n")
            << kOff << kOff << false;
        // Keys only in the Quarters section leave the annual grid at its defaults.
        QTest::newRow("quarters only") << QByteArray("[Quarters]\nShowGroup=0\nLockColumn=0\n") << kAnnualOn
                                       << GridOptions{6, false, 0} << false;
    }
    void settingsAreLoadedAndApplied()
    {
        QFETCH(QByteArray, ini);
        QFETCH(GridOptions, annual);
        QFETCH(GridOptions, quarterly);
        QFETCH(bool, enableChangeNotZero);
        Shell s(ini);
        auto dialog = s.settings();
        QVERIFY(s.mf->annualGrid == annual);
        QVERIFY(s.mf->quarterlyGrid == quarterly);
        QCOMPARE(s.mf->EnableChangeNotZero, enableChangeNotZero);
        // The box shows checked exactly when the annual footer has its 6 rows.
        QCOMPARE(dialog->sCB_ShowSum2TP->isChecked(), annual.footerRows == 6);
        QCOMPARE(dialog->sCB_ShowGroupQ->isChecked(), quarterly.grouping);
        QCOMPARE(dialog->sCB_EnableChangeNotZero->isChecked(), enableChangeNotZero);
        QCOMPARE(s.iniBytes(), ini); // loading never writes
    }

    // Only three boxes change, yet all seven keys are written as 0 or 1. Unchecking ShowSum2TP
    // gives annual {0, true, 6}, and unchecking LockColumnQ gives quarterly {6, true, 0}.
    void acceptAppliesAndWritesTheSevenKeys()
    {
        Shell s;
        auto dialog = s.settings();
        dialog->show();
        dialog->sCB_ShowSum2TP->setChecked(false);
        dialog->sCB_LockColumnQ->setChecked(false);
        dialog->sCB_EnableChangeNotZero->setChecked(true);
        dialog->sB_Accept->click();
        // Accepting hides the dialog; it is not destroyed, since the test still owns it.
        QVERIFY(!dialog->isVisible());
        QVERIFY(s.mf->annualGrid == (GridOptions{0, true, 6}));
        QVERIFY(s.mf->quarterlyGrid == (GridOptions{6, true, 0}));
        QVERIFY(s.mf->EnableChangeNotZero);

        QSettings ini(s.iniPath(), QSettings::IniFormat);
        QStringList groups = ini.childGroups();
        groups.sort();
        QCOMPARE(groups, (QStringList{QStringLiteral("2TP_Form"), QStringLiteral("Common"), QStringLiteral("Quarters")}));
        QStringList keys = ini.allKeys();
        keys.sort();
        QCOMPARE(keys, (QStringList{"2TP_Form/LockColumn", "2TP_Form/ShowGroup", "2TP_Form/ShowSum",
                                    "Common/EnableChangeNotZero", "Quarters/LockColumn", "Quarters/ShowGroup",
                                    "Quarters/ShowSum"}));
        const QMap<QString, QString> expected{{"2TP_Form/ShowSum", "0"},   {"2TP_Form/ShowGroup", "1"},
                                              {"2TP_Form/LockColumn", "1"}, {"Quarters/ShowSum", "1"},
                                              {"Quarters/ShowGroup", "1"},  {"Quarters/LockColumn", "0"},
                                              {"Common/EnableChangeNotZero", "1"}};
        for (auto it = expected.cbegin(); it != expected.cend(); ++it)
            QCOMPARE(ini.value(it.key()).toString(), it.value());
    }

    // Cancel leaves the file and the applied options alone, but the box keeps its unchecked state
    // for the next showing.
    void cancelKeepsFileAndOptionsButNotTheBoxes()
    {
        const QByteArray ini("[2TP_Form]\nShowSum=1\nShowGroup=1\nLockColumn=1\n");
        Shell s(ini);
        auto dialog = s.settings();
        whenModal<TFormSettings>([](TFormSettings *d) {
            d->sCB_ShowGroup2TP->setChecked(false);
            d->sB_Cancel->click();
        });
        s.mf->ribbon()->button(Command::Settings)->click();
        QCOMPARE(s.iniBytes(), ini);
        QVERIFY(s.mf->annualGrid == kAnnualOn);

        // The next showing shows the unapplied state; accepting applies it.
        bool shownUnchecked = true;
        whenModal<TFormSettings>([&shownUnchecked](TFormSettings *d) {
            shownUnchecked = !d->sCB_ShowGroup2TP->isChecked();
            d->sB_Accept->click();
        });
        // The menu action opens the same registered dialog as the ribbon button, and accepting
        // there applies {6, false, 6} and writes ShowGroup=0.
        s.mf->ribbon()->menuAction(Command::Settings)->trigger();
        QVERIFY(shownUnchecked);
        QVERIFY(s.mf->annualGrid == (GridOptions{6, false, 6}));
        QCOMPARE(QSettings(s.iniPath(), QSettings::IniFormat).value("2TP_Form/ShowGroup").toString(), QStringLiteral("0"));
    }

    void saveKeepsTheFilesOtherLines()
    {
        // The file holds a comment, an unknown key and an unrelated section, all of which must
        // survive the save.
        const QByteArray ini("; own note\n[2TP_Form]\nShowSum=1\nWidth=120\n\n[Window]\nLeft=10\n");
        Shell s(ini);
        auto dialog = s.settings();
        dialog->show();
        dialog->sCB_ShowSum2TP->setChecked(false);
        dialog->sB_Accept->click();
        // Missing keys are appended at the end of their existing section, and missing sections are
        // added after the file's last section.
        QCOMPARE(s.iniBytes(), QByteArray("; own note\n[2TP_Form]\nShowSum=0\nWidth=120\nShowGroup=1\nLockColumn=1\n\n"
                                          "[Window]\nLeft=10\n\n[Quarters]\nShowSum=1\nShowGroup=1\nLockColumn=1\n\n"
                                          "[Common]\nEnableChangeNotZero=0\n"));
        // Only settings.ini remains afterwards, with no backup or temporary copy beside it.
        QCOMPARE(QDir(s.dir.path()).entryList({QStringLiteral("settings.ini*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("settings.ini")});
    }

    void unwritableFileShowsErrorAndKeepsTheDialogOpen()
    {
        Shell s;
        // A directory named settings.ini makes the file impossible to write while the path still
        // exists.
        QVERIFY(QDir(s.dir.path()).mkdir(QStringLiteral("settings.ini")));
        ScriptedMessenger messages;
        auto dialog = s.settings();
        // Loading still succeeds and gives the defaults when settings.ini is a directory.
        QVERIFY(s.mf->annualGrid == kAnnualOn);
        dialog->show();
        dialog->sCB_ShowSum2TP->setChecked(false);
        dialog->sB_Accept->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Error);
        const QString text = messages.shown.at(0).text;
        QVERIFY2(text.contains(QStringLiteral("settings.ini")), qPrintable(text));
        // The system's reason follows the program's sentence.
        QVERIFY2(text.contains(QStringLiteral("папку программы.\n")) && !text.endsWith(QLatin1Char('\n')), qPrintable(text));
        QVERIFY(QFileInfo(s.iniPath()).isDir());
        QCOMPARE(QDir(s.dir.path()).entryList({QStringLiteral("settings.ini*")}, QDir::AllEntries | QDir::Hidden),
                 QStringList{QStringLiteral("settings.ini")});
        // A failed save leaves the dialog open so the user can try again.
        QVERIFY(dialog->isVisible());
        QCOMPARE(s.mf->annualGrid.footerRows, 0); // applied before the save failed
    }

    void help_data()
    {
        QTest::addColumn<bool>("present");
        QTest::addColumn<bool>("viewer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("noViewerDialog");
        // A missing help file gives an error message and no URL. A present file is always handed
        // to the opener, and when the opener reports failure the no-viewer dialog appears.
        QTest::newRow("missing") << false << true << QStringList{QStringLiteral("Файл справки не найден.")} << false;
        QTest::newRow("opened") << true << true << QStringList() << false;
        QTest::newRow("no viewer") << true << false << QStringList() << true;
    }
    void help()
    {
        QFETCH(bool, present);
        QFETCH(bool, viewer);
        QFETCH(QStringList, messages);
        QFETCH(bool, noViewerDialog);
        Shell s;
        s.viewerInstalled = viewer;
        const QString doc = QDir(s.dir.path()).filePath(BaseOpener::kHelpFile);
        if (present) {
            QFile f(doc);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("%PDF-1.4\n");
        }
        ScriptedMessenger shown;
        QStringList dialogTexts;
        if (noViewerDialog) {
            whenModal<TFormNoViewer>([&dialogTexts](TFormNoViewer *d) {
                dialogTexts << d->windowTitle() << d->LabelText->text() << d->LabelLinkCaption->text()
                            << d->LabelLink->text() << d->sB_Ok->text();
                d->sB_Ok->click();
            });
        }
        s.mf->ribbon()->button(Command::Help)->click();
        QCOMPARE(shown.texts(), messages);
        if (!messages.isEmpty())
            QCOMPARE(shown.shown.at(0).icon, MsgIcon::Error);
        // The help file's local URL is passed on even when the opener then reports failure.
        QCOMPARE(s.opened, present ? QList<QUrl>{QUrl::fromLocalFile(doc)} : QList<QUrl>());
        if (noViewerDialog) {
            QCOMPARE(dialogTexts.size(), 5);
            QCOMPARE(dialogTexts.at(0), QStringLiteral("Ошибка"));
            QCOMPARE(dialogTexts.at(1),
                     QStringLiteral("Не удалось найти приложение, ассоциированное с расширением файлов pdf. Установите "
                                    "программное обеспечение для просмотров файлов указанного типа, например Adobe Reader."));
            QCOMPARE(dialogTexts.at(2), QStringLiteral("Получить программу Adobe Reader можно по следующей ссылке:"));
            QVERIFY(dialogTexts.at(3).contains(QStringLiteral("href=\"%1\"").arg(links::kReaderDownload)));
            QCOMPARE(dialogTexts.at(4), QStringLiteral("Ок"));
        }
        // The no-viewer dialog is destroyed once it is dismissed.
        QVERIFY(s.mf->findChildren<TFormNoViewer *>().isEmpty());
    }

    void webLinks_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("address");
        QTest::newRow("portal") << "sSB_openRPN" << links::kPortal;
        QTest::newRow("site") << "sB_Site" << links::kSite;
    }
    void webLinks()
    {
        QFETCH(QString, button);
        QFETCH(QString, address);
        Shell s;
        s.viewerInstalled = false; // the result is not checked
        ScriptedMessenger shown;
        auto *b = s.mf->findChild<QToolButton *>(button);
        QVERIFY(b);
        b->click();
        // Each button opens exactly its links constant, and the opener's false result raises no
        // message.
        QCOMPARE(s.opened, QList<QUrl>{QUrl(address)});
        QVERIFY(shown.shown.isEmpty());
    }

    // Any following command clears the previous command's status text, whether it opens the portal
    // or selects quarter 2.
    void nextCommandClearsTheLastCommandsMessage()
    {
        Shell s;
        s.viewerInstalled = true;
        s.mf->setStatusText(QStringLiteral("Формирование таблицы успешно завершено"));
        s.mf->ribbon()->button(Command::OpenPortal)->click();
        QCOMPARE(s.mf->statusText(), QString());
        s.mf->setStatusText(QStringLiteral("Год добавлен"));
        s.mf->ribbon()->quarterButton(2)->click();
        QCOMPARE(s.mf->statusText(), QString());
    }

    void aboutBoxShowsBothVersionsAndIsDestroyed()
    {
        Shell s;
        s.mf->setExecutableVersion(QStringLiteral("2.0.1.0"));
        // The catalogue version 2026.3.25.1 is expected to show as the date 25.03.2026 in the
        // classifier-date label.
        s.mf->setCatalogueVersion(QStringLiteral("2026.3.25.1"));
        QStringList seen;
        bool frameless = false;
        whenModal<TFormAbout>([&](TFormAbout *d) {
            seen << d->windowTitle() << d->LabelProgramVersion->text() << d->LabelBaseVersion->text()
                 << d->LabelFkkoDate->text();
            frameless = d->windowFlags().testFlag(Qt::FramelessWindowHint);
            // Activating the site link goes through the same URL opener, which the Shell records.
            emit d->LabelSite->linkActivated(links::kSite);
            d->sB_Ok->click();
        });
        s.mf->ribbon()->button(Command::About)->click();
        QCOMPARE(seen, (QStringList{QStringLiteral("О программе"), QStringLiteral("2.0.1.0"), QStringLiteral("2026.3.25.1"),
                                      QStringLiteral("25.03.2026")}));
        QVERIFY(frameless);
        QCOMPARE(s.opened, QList<QUrl>{QUrl(links::kSite)});
        // The about box is destroyed after closing, so no copy remains as a child of the window.
        QVERIFY(s.mf->findChildren<TFormAbout *>().isEmpty());
    }

    void updateOpensTheCatalogueUpdate_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::newRow("button") << false;
        QTest::newRow("menu item") << true;
    }

    void updateOpensTheCatalogueUpdate()
    {
        QFETCH(bool, fromMenu);
        Shell s;
        // The form lives on the stack after the Shell, so it is destroyed before the window it is
        // parented to.
        TFormUpdate form(*s.dm, s.mf.get());
        s.mf->setUpdateDialog(&form);
        QToolButton *button = s.mf->ribbon()->button(Command::UpdateProgram);
        QAction *item = s.mf->ribbon()->menuAction(Command::UpdateProgram);
        // Both entry points are enabled even though no database is open.
        QVERIFY(button->isEnabled());
        QVERIFY(item->isEnabled());
        QString seen;
        whenModal<TFormUpdate>([&](TFormUpdate *d) {
            seen = d->windowTitle();
            d->cancelButton->click();
        });
        if (fromMenu)
            item->trigger();
        else
            button->click();
        QCOMPARE(seen, QStringLiteral("Обновление"));
        // Cancelling hides the registered form rather than destroying it.
        QVERIFY(!form.isVisible());
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before the Shell widgets in each slot are built.
    norva::Application app(argc, argv);
    TestShell test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_shell.moc"
