// The catalogue update dialog: a chosen file, the summary, the pending
// service database the next start installs; bad files and cancelling leave
// nothing behind.
#include "app/tformupdate.h"
#include "store/opener.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/scriptedmessenger.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSettings>
#include <QSignalSpy>
#include <QtTest>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

namespace {

/// A service database with three wastes and a work database whose annual
/// table uses the one the register drops and whose own wastes use another.
void prepare(DbFixture &f)
{
    // Both databases are created before any insert, because the rows below go into tables of each.
    f.createWork();
    f.createService();
    // The one insert statement is reused with positional values for the three waste rows.
    const QString insert = QStringLiteral("insert into DirGarbage (ID_DIRGARBAGE, FKKO, NAME, CLASS_DANGER) values (?, ?, ?, ?)");
    f.run(QStringLiteral("2TP_SERVICE.FDB"), insert, {1, QStringLiteral("11101011495"), QStringLiteral("Отходы семян"), QStringLiteral("5")});
    f.run(QStringLiteral("2TP_SERVICE.FDB"), insert, {2, QStringLiteral("47110101521"), QStringLiteral("лампы ртутные"), QStringLiteral("1")});
    f.run(QStringLiteral("2TP_SERVICE.FDB"), insert, {3, QStringLiteral("73310001724"), QStringLiteral("мусор от офисных помещений"), QStringLiteral("4")});
    f.run(QStringLiteral("2TP_SERVICE.FDB"), QStringLiteral("insert into OKATO (CODE, RAZDEL, NAME, TYPE) values ('01000000000', 1, 'Алтайский край', 2)"));
    // The annual table refers to 73310001724, the code the register drops. The summary must list
    // it as staying unchanged in the user's data.
    f.run(QStringLiteral("2TP_DATA.FDB"), QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO) values (1, 1, 'мусор', '73310001724')"));
    // This own waste code appears in neither the service database nor the register, so the summary
    // lists it among the codes missing from the new FKKO.
    f.run(QStringLiteral("2TP_DATA.FDB"), QStringLiteral("insert into GARBAGE (\"_ID_GARBAGE\", ID_ORG, FKKO, NAME) values (1, 1, '99999999994', 'свое')"));
}

// Compared with prepare(), the register keeps 11101011495 under the same name, renames
// 47110101521, adds 40512202605 and omits 73310001724. That gives the summary counts of 1 added, 1
// excluded and 1 renamed.
const QByteArray kRegister = "Код;Наименование\n"
                             "1 11 010 11 49 5;Отходы семян\n"
                             "4 71 101 01 52 1;лампы ртутные, утратившие потребительские свойства\n"
                             "4 05 122 02 60 5;отходы упаковочного картона\n";

// Only these three suffixes count as update leftovers. A declined, failed or cancelled update must
// leave none, and an installed one exactly "2TP_SERVICE.FDB.new".
QStringList leftovers(const QString &dir)
{
    return QDir(dir).entryList({QStringLiteral("*.update"), QStringLiteral("*.building"), QStringLiteral("*.new")},
                               QDir::Files);
}

} // namespace

class TestUpdate : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase runs once before the first test function, so the engine is prepared for every
    // case below.
    void initTestCase() { prepareEmbeddedEngine(); }

    void update_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("install");
        QTest::addColumn<QStringList>("summaryHas");
        QTest::addColumn<QString>("error"); // the message, %1 the file

        QTest::newRow("register installed")
            << kRegister << true
            << QStringList{QStringLiteral("ФККО: добавлено кодов — 1, исключено — 1, изменено наименований — 1"),
                           QStringLiteral("40512202605  отходы упаковочного картона"),
                           QStringLiteral("73310001724  мусор от офисных помещений"),
                           QStringLiteral("ОКАТО: записей было 1, станет 1"),
                           QStringLiteral("новом ФККО (в ваших данных они останутся без изменений):\n"
                                          "  73310001724  мусор от офисных помещений\n  99999999994  ")}
            << QString();
        // Cancelling the first question must leave the catalogues as they were, with no pending
        // database.
        QTest::newRow("register declined") << kRegister << false
                                           << QStringList{QStringLiteral("Справочники остались прежними.")} << QString();
        QTest::newRow("not a catalogue")
            << QByteArray("Код;Наименование\n1 11 010 11 49 5;Отходы семян\n1 11 010;лампы\n") << true
            << QStringList{QStringLiteral("Справочники не обновлены.")}
            << QStringLiteral("Справочники не обновлены.\nФайл «%1», строка 3: код ФККО «1 11 010» должен состоять "
                              "из 11 цифр.");
    }

    void update()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, install);
        QFETCH(QStringList, summaryHas);
        QFETCH(QString, error);

        DbFixture f;
        prepare(f);
        const QString registerPath = f.path(QStringLiteral("перечень ФККО.csv"));
        f.writeFile(QStringLiteral("перечень ФККО.csv"), file);
        ScriptedMessenger messages;
        // Rows that install answer the first question with Ok, and the declined row answers it
        // with Cancel. A second answer, No, is queued as well.
        messages.answers = {install ? MsgAnswer::Ok : MsgAnswer::Cancel, MsgAnswer::No};
        {
            // This scope destroys the data module and the form before the leftover checks and the
            // reopen below.
            TDM dm(f.dir.path());
            QCOMPARE(BaseOpener(dm).open().status, OpenResult::Status::Ok);
            TFormUpdate form(dm);
            form.setScriptPath(DbFixture::source(QStringLiteral("db/service.sql")));
            form.showStatus();
            // The counts come from prepare(): 3 waste rows, 1 OKATO row and no OKOGU rows.
            QCOMPARE(form.countsLabel->text(), QStringLiteral("Записей: ФККО — 3, ОКАТО — 1, ОКОГУ — 0"));
            form.fkkoFile->setText(registerPath);
            // The spy exists before startUpdate, so a finished signal emitted early is still
            // recorded.
            QSignalSpy finished(&form, &TFormUpdate::finished);
            QVERIFY(form.startUpdate());
            // wait returns false if finished is not emitted within 120000 ms, which fails the
            // case.
            QVERIFY(finished.wait(120000));
            for (const QString &part : summaryHas)
                QVERIFY2(form.summary->toPlainText().contains(part), qPrintable(form.summary->toPlainText()));
            if (!error.isEmpty()) {
                // A rejected file yields exactly one message, with the path in native separators
                // filled into %1.
                QCOMPARE(messages.texts(), QStringList{error.arg(QDir::toNativeSeparators(registerPath))});
            } else if (install) {
                // An install shows two messages, and the second must say the change takes effect
                // at the next program start.
                QCOMPARE(messages.texts().size(), 2);
                QVERIFY(messages.texts().at(1).contains(QStringLiteral("при следующем запуске программы")));
            }
        }
        const bool installed = install && error.isEmpty();
        // Only the pending ".new" database remains after an accepted update, and nothing remains
        // otherwise.
        QCOMPARE(leftovers(f.dir.path()), installed ? QStringList{QStringLiteral("2TP_SERVICE.FDB.new")} : QStringList());
        // The live service database keeps its 3 rows in every case, because only the ".new" file
        // is built.
        QCOMPARE(f.scalar(QStringLiteral("2TP_SERVICE.FDB"), QStringLiteral("select count(*) from DirGarbage")).toInt(), 3);
        if (!installed)
            return;

        // The next start installs it: the new codes, the other catalogues as they were.
        const QString version = TFormUpdate::nextVersion(QStringLiteral("2026.3.25.1"), true, QDate::currentDate());
        QCOMPARE(QSettings(f.path(QStringLiteral("updates.ini")), QSettings::IniFormat)
                     .value(QStringLiteral("2TP_Service/Version")).toString(), version);
        TDM dm(f.dir.path());
        const OpenResult opened = BaseOpener(dm).open();
        QCOMPARE(opened.status, OpenResult::Status::Ok);
        // serviceSwapped being true shows that this open installed the pending database.
        QVERIFY(opened.serviceSwapped);
        QCOMPARE(dm.ConnectionService.scalar(QStringLiteral("select SPR_VERSION from SERVICE_TABLE")).toString().trimmed(), version);
        QCOMPARE(dm.ConnectionService.scalar(QStringLiteral("select NAME from DirGarbage where FKKO = '40512202605'")).toString(),
                 QStringLiteral("отходы упаковочного картона"));
        // The total stays 3: of the prepared codes, 73310001724 is dropped and 40512202605 is
        // added.
        QCOMPARE(dm.ConnectionService.scalar(QStringLiteral("select count(*) from DirGarbage")).toInt(), 3);
        QCOMPARE(dm.ConnectionService.scalar(QStringLiteral("select NAME from OKATO")).toString(), QStringLiteral("Алтайский край"));
        // The user's annual table still holds the dropped code, as the summary promised.
        QCOMPARE(dm.ConnectionData.scalar(QStringLiteral("select FKKO from \"2TP\"")).toString(), QStringLiteral("73310001724"));
    }

    void cancelLeavesNothing()
    {
        DbFixture f;
        prepare(f);
        f.writeFile(QStringLiteral("fkko.csv"), kRegister);
        ScriptedMessenger messages;
        {
            TDM dm(f.dir.path());
            QCOMPARE(BaseOpener(dm).open().status, OpenResult::Status::Ok);
            TFormUpdate form(dm);
            form.setScriptPath(DbFixture::source(QStringLiteral("db/service.sql")));
            form.fkkoFile->setText(f.path(QStringLiteral("fkko.csv")));
            QSignalSpy finished(&form, &TFormUpdate::finished);
            QVERIFY(form.startUpdate());
            // Cancelling right after the start must abort the build.
            form.reject(); // "Отмена" while building
            // The build may already have finished before the cancel, so either state is accepted
            // here.
            QVERIFY(form.isBuilding() || !finished.isEmpty());
            // If finished was emitted before this wait, the spy already holds it and the check
            // still passes.
            QVERIFY(finished.wait(120000) || !finished.isEmpty());
            QCOMPARE(form.summary->toPlainText(), QStringLiteral("Обновление прервано. Справочники остались прежними."));
        }
        // An aborted update shows no message box at all.
        QCOMPARE(messages.texts(), QStringList());
        QCOMPARE(leftovers(f.dir.path()), QStringList());
    }

    void nextVersion_data()
    {
        QTest::addColumn<QString>("current");
        QTest::addColumn<bool>("newFkko");
        QTest::addColumn<QString>("next");
        // A new register takes the given day with counter 1.
        QTest::newRow("new register") << "2026.3.25.1" << true << "2026.4.2.1";
        // A second build on the same day keeps the date and raises the counter to 2.
        QTest::newRow("new register the same day") << "2026.4.2.1" << true << "2026.4.2.2";
        // Without a new register, the old date is kept and only the counter rises.
        QTest::newRow("other catalogues") << "2026.3.25.1" << false << "2026.3.25.2";
        // An empty current version starts from the given day with counter 1.
        QTest::newRow("no version yet") << "" << false << "2026.4.2.1";
    }

    void nextVersion()
    {
        QFETCH(QString, current);
        QFETCH(bool, newFkko);
        QFETCH(QString, next);
        // A fixed day makes each expected version exact.
        QCOMPARE(TFormUpdate::nextVersion(current, newFkko, QDate(2026, 4, 2)), next);
    }
};

QTEST_MAIN(TestUpdate)
#include "tst_update.moc"
