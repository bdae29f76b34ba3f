// The organisation and year windows inside the program: what reaches the main
// window (caption, reveal, status bar), the end of the run, and the
// supervisory-office picker the main window hands to the year requisites.
#include "app/program.h"
#include "app/termination.h"
#include "app/tmf.h"
#include "orgs/datefield.h"
#include "orgs/orgpanel.h"
#include "orgs/tformaddorg.h"
#include "orgs/tformchooseorg.h"
#include "orgs/tformorg.h"
#include "orgs/tformorgyear.h"
#include "report/tformchooserpn.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/orgsworld.h"
#include "support/scriptedmessenger.h"
#include "support/yearsfixture.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;
using norva::test::YearsWorld;
using norva::test::kTwoOrganisations;
using norva::test::onNextModal;
using norva::test::statusText;

namespace {

// keyClicks cannot send Cyrillic: one key event per character.
void typeText(QWidget *w, const QString &text)
{
    // Each character goes out as a Key_unknown click carrying that character as the event text, so
    // the line edit inserts it as typed input. An empty string sends no events and leaves the edit
    // as it was.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Both databases are created before any row is inserted. The rows all go to the work file, in list
// order, so a later row may rely on an earlier one.
void createDatabases(DbFixture &f, const QStringList &workRows)
{
    f.createWork();
    f.createService();
    for (const QString &sql : workRows)
        f.run(TDM::kWorkFile, sql);
}

// Reads the first column of the query's result as an int, so it suits single-value queries such as
// count(*).
int count(Program &p, const QString &sql)
{
    return p.dm->ConnectionData.scalar(sql).toInt();
}

// Finds the main window's panel by object name; the result is null if there is no such child.
OrgPanel *panel(Program &p)
{
    return p.mf->findChild<OrgPanel *>(QStringLiteral("OrgPanel"));
}

/// One organisation (id 1) with hidden codes and an index, no registration date,
/// chosen in a whole program.
struct ChosenOrg
{
    DbFixture f;
    ScriptedMessenger messages;
    // Built only after the row is inserted, because the program opens this folder's databases
    // during its first showing.
    std::unique_ptr<Program> p;

    ChosenOrg()
    {
        f.createWork();
        f.createService();
        // The codes and index 555 are what the edit test reads back as the loaded and kept values.
        // REG_DATE is left out, so it starts as NULL.
        f.run(TDM::kWorkFile, QStringLiteral(
            "insert into Organizations (\"_ID_ORG\", NAME, ADDJ_INDEX, OKATO, OKONH, OKOGU, OKFS, OKOPF) "
            "values (1, 'Старое', 555, '45000', 'н1', 'г1', 'ф1', 'п1')"));
        p = std::make_unique<Program>(f.dir.path());
        // The real first showing: it opens the databases, then "Выбрать".
        QTimer::singleShot(0, p->chooseOrg.get(), [this] { p->chooseOrg->sBB_choose->click(); });
        // The zero-delay click can only fire once this call runs an event loop, which is why the
        // timer is queued first.
        p->mf->doFirstShow();
    }

    // Reads organisation 1 fresh from the database after any edit. A missing row gives an empty
    // record, so later value() lookups fail the comparisons instead of crashing.
    QSqlRecord stored()
    {
        QSqlQuery q = p->dm->ConnectionData.exec(
            QStringLiteral("select * from Organizations where \"_ID_ORG\" = 1"));
        return q.next() ? q.record() : QSqlRecord();
    }

    OrgPanel *panel() { return p->mf->findChild<OrgPanel *>(QStringLiteral("OrgPanel")); }
};

/// One organisation (id 1) with one year (2023) and a supervisory office, chosen in a whole program.
struct OneYear : YearsWorld
{
    // Both ids stay -1 until the constructor fills them from the rows it adds.
    int org = -1;
    int year = -1;
    OneYear()
    {
        org = addOrg(QStringLiteral("ООО \"Рога\""));
        year = addYearRow(org, 2023);
        // The update has no WHERE clause, but only the one year row exists here. That row's office
        // is the one the picker must show as selected.
        files.run(TDM::kWorkFile, QStringLiteral("update Years set ROSPRIR=?"), {QStringLiteral("УРПН по Амурской области")});
        // start must come before choose, since choosing works on the running program.
        start();
        choose(org);
    }
    std::unique_ptr<TFormOrgYear> dialog()
    {
        // The dialog works on the program's data module for the chosen organisation and year, with
        // the fixture's office picker. load fills its fields from the database before the test
        // touches them.
        auto d = std::make_unique<TFormOrgYear>(*program->dm, org, year, years().officePicker());
        d->load();
        return d;
    }
};

} // namespace

class TestOrgAssembly : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test function and every data row, so a termination requested by one case
    // cannot leak into the next.
    void init() { resetTermination(); }

    void addedNameIsStoredListedAndCaptionedAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophes and Cyrillic") << QStringLiteral("ООО «Д'Артаньян» и 'Ко'");
        // Blanks are expected to be stored and shown untrimmed, exactly as typed.
        QTest::newRow("blanks only") << QStringLiteral("   ");
        QTest::newRow("empty is ignored") << QString();
    }

    void addedNameIsStoredListedAndCaptionedAsTyped()
    {
        QFETCH(QString, name);
        DbFixture f;
        createDatabases(f, {QStringLiteral("insert into Organizations (NAME) values ('Первая')")});
        ScriptedMessenger messages;
        Program p(f.dir.path());
        // This opens the databases without the first showing, so no organisation is chosen and
        // orgId stays -1 until the choose click.
        p.connectToBase();

        typeText(p.addOrg->EditNameNewOrg, name);
        // Confirms the key events put the exact text into the edit before apply is clicked.
        QCOMPARE(p.addOrg->EditNameNewOrg->text(), name);
        p.addOrg->b_applyAddOrg->click();
        QVERIFY(messages.shown.isEmpty());
        // An empty name adds nothing. The count stays at the one seeded row, the chooser still
        // shows it, and the status bar stays blank.
        if (name.isEmpty()) {
            QCOMPARE(count(p, QStringLiteral("select count(*) from Organizations")), 1);
            QCOMPARE(p.chooseOrg->sLabelFullName->text(), QStringLiteral("Первая"));
            QCOMPARE(statusText(*p.mf), QString());
            return;
        }

        // The new row is the only one whose NAME differs from the seeded name; this also holds for
        // the blanks-only case.
        const QVariant id = p.dm->ConnectionData.scalar(
            QStringLiteral("select \"_ID_ORG\" from Organizations where NAME <> 'Первая'"));
        QCOMPARE(textOf(p.dm->ConnectionData.scalar(
                     QStringLiteral("select NAME from Organizations where \"_ID_ORG\" = ?"), {id})),
                 name);
        // Two rows are listed, and the new one is current. The choose click below relies on that
        // to pick it.
        QCOMPARE(p.chooseOrg->DBLookupListBoxOrg->model()->rowCount(), 2);
        QCOMPARE(p.chooseOrg->DBLookupListBoxOrg->currentIndex().data().toString(), name);
        QCOMPARE(p.chooseOrg->sLabelFullName->text(), name);
        QCOMPARE(p.addOrg->EditNameNewOrg->text(), QString());
        QCOMPARE(statusText(*p.mf), QStringLiteral("Организация добавлена"));
        QCOMPARE(p.mf->context().orgId, -1); // added, not chosen

        p.chooseOrg->sBB_choose->click();
        QCOMPARE(p.mf->context().orgId, id.toInt());
        QVERIFY(p.mf->isRevealed());
        QCOMPARE(p.mf->windowTitle(), QStringLiteral("Norvalink Форма 2-ТП (отходы) - [") + name + QLatin1Char(']'));
        QCOMPARE(panel(p)->OrgNameEdit->text(), name);
        QVERIFY(!terminationRequested());
    }

    void editOrgWritesEveryColumnAndRefreshesTheWindow_data()
    {
        QTest::addColumn<QDate>("chosenDate");
        QTest::newRow("date never chosen stays NULL") << QDate();
        QTest::newRow("date chosen from the calendar") << QDate(2015, 3, 4);
    }

    void editOrgWritesEveryColumnAndRefreshesTheWindow()
    {
        QFETCH(QDate, chosenDate);
        ChosenOrg o;
        const QString name = QStringLiteral("ООО «Ёлка» 'Север'");
        QStringList seen;
        // The organisation dialog is modal inside editOrg, so this zero-delay callback runs within
        // its event loop. It records the loaded values before overwriting them.
        QTimer::singleShot(0, o.p->mf.get(), [&] {
            auto *dialog = o.p->mf->findChild<TFormOrg *>();
            QVERIFY(dialog && dialog->isVisible());
            OrgPanel *form = dialog->panel;
            seen << form->OrgNameEdit->text() << form->OrgIndexEdit->text() << form->EditOKONH->text()
                 << form->EditOKATO->text() << form->sRegDate->text()->text();
            form->OrgNameEdit->setText(name);
            form->OrgSNameEdit->setText(QStringLiteral("Ёлка"));
            form->OrgInnEdit->setText(QStringLiteral("1234567894"));
            form->OrgKppEdit->setText(QStringLiteral("123456789"));
            form->OrgIndexEdit->setText(QStringLiteral("603000"));
            form->OrgAdrEdit->setText(QStringLiteral("г. Нижний Новгород"));
            form->OrgStreetEdit->setText(QStringLiteral("ул. Б. Покровская, 1"));
            form->OrgTelEdit->setText(QStringLiteral("+7 831 000-00-00"));
            form->OrgDirEdit->setText(QStringLiteral("О'Нил Пётр Иванович"));
            // Index 3 is stored as ORG_SCALE 3 and shown back on the main panel as the
            // medium-enterprise item.
            form->OrgSizeEdit->setCurrentIndex(3);
            form->sCBIndivid->setChecked(true);
            form->EditOKPO->setText(QStringLiteral("12345678"));
            form->EditOKVED->setText(QStringLiteral("38.11"));
            if (chosenDate.isValid())
                emit form->sRegDate->calendar()->clicked(chosenDate);
            dialog->sb_apply->click();
        });
        // Returns only after the dialog is applied and closed, so the checks below see the stored
        // row and the refreshed window.
        o.p->mf->orgs()->editOrg();

        QCOMPARE(seen, (QStringList{QStringLiteral("Старое"), QStringLiteral("555"), QStringLiteral("н1"),
                                    QStringLiteral("45000"), QString()}));
        QVERIFY(o.messages.shown.isEmpty());
        QVERIFY(!o.p->mf->findChild<TFormOrg *>()); // discarded after use

        const QSqlRecord r = o.stored();
        QCOMPARE(r.value(QStringLiteral("NAME")).toString(), name);
        QCOMPARE(r.value(QStringLiteral("DIRECTOR")).toString(), QStringLiteral("О'Нил Пётр Иванович"));
        QCOMPARE(r.value(QStringLiteral("PHONENUMBER")).toString(), QStringLiteral("+7 831 000-00-00"));
        QCOMPARE(r.value(QStringLiteral("ADDJ_INDEX")).toLongLong(), 603000);
        QCOMPARE(r.value(QStringLiteral("ORG_SCALE")).toInt(), 3);
        QCOMPARE(r.value(QStringLiteral("FINDIVID")).toInt(), 1);
        // SEP_DIV is never touched in the form and is expected to read as 0.
        QCOMPARE(r.value(QStringLiteral("SEP_DIV")).toInt(), 0);
        QCOMPARE(r.value(QStringLiteral("REG_DATE")).isNull(), !chosenDate.isValid());
        QCOMPARE(r.value(QStringLiteral("REG_DATE")).toDate(), chosenDate);
        QCOMPARE(r.value(QStringLiteral("OKPO")).toString(), QStringLiteral("12345678"));
        QCOMPARE(r.value(QStringLiteral("OKVED")).toString(), QStringLiteral("38.11"));
        // All five codes must survive the edit unchanged. OKATO and OKONH were shown in the
        // dialog, while the other three never appear on the form.
        const QStringList kept{QStringLiteral("45000"), QStringLiteral("н1"), QStringLiteral("г1"),
                               QStringLiteral("ф1"), QStringLiteral("п1")};
        QCOMPARE((QStringList{r.value(QStringLiteral("OKATO")).toString(), r.value(QStringLiteral("OKONH")).toString(),
                              r.value(QStringLiteral("OKOGU")).toString(), r.value(QStringLiteral("OKFS")).toString(),
                              r.value(QStringLiteral("OKOPF")).toString()}),
                 kept);

        OrgPanel *shown = o.panel();
        QCOMPARE(shown->OrgNameEdit->text(), name);
        QCOMPARE(shown->OrgDirEdit->text(), QStringLiteral("О'Нил Пётр Иванович"));
        QCOMPARE(shown->OrgSizeEdit->currentText(), QStringLiteral("СП (среднее предприятие)"));
        QCOMPARE(shown->sRegDate->text()->text(), chosenDate.isValid() ? QStringLiteral("04.03.2015") : QString());
        QVERIFY(shown->sCBIndivid->isChecked());
        QCOMPARE(shown->EditOKPO->text(), QStringLiteral("12345678"));
        // The main window's copy of the panel keeps its info group disabled, so it only displays
        // what the dialog stored.
        QVERIFY(!shown->infoGroup->isEnabled());
        QCOMPARE(o.p->mf->windowTitle(), QStringLiteral("Norvalink Форма 2-ТП (отходы) - [") + name + QLatin1Char(']'));
        QCOMPARE(statusText(*o.p->mf), QStringLiteral("Данные организации изменены"));
    }

    void officeFieldTakesThePickersChoice_data()
    {
        QTest::addColumn<bool>("accept");
        QTest::newRow("Выбрать") << true;
        QTest::newRow("Закрыть") << false;
    }

    void officeFieldTakesThePickersChoice()
    {
        QFETCH(bool, accept);
        OneYear w;
        auto d = w.dialog();
        // The picker is expected to open on the stored office. Row 0 is then selected, and either
        // accepted or closed, depending on the data row.
        onNextModal([&](QWidget *modal) {
            auto *picker = qobject_cast<TFormChooseRpn *>(modal);
            QVERIFY(picker);
            QCOMPARE(picker->selectedShortName(), QStringLiteral("УРПН по Амурской области"));
            picker->sLBRpn->setCurrentRow(0);
            (accept ? picker->sb_apply : picker->sb_Close)->click();
        });
        d->sB_chooseRpn->click();
        // Accepting copies row 0's name into the field; closing leaves the stored office in place.
        QCOMPARE(d->OrgYearRpnEdit->text(),
                 accept ? QStringLiteral("ДРПН по Дальневосточному федеральному округу")
                        : QStringLiteral("УРПН по Амурской области"));
    }

    // Last: closing the manager ends the run, which stops the event loops still to come.
    void closingAfterTheRegisterEmptiedEndsTheRun_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("terminates");
        // Deleting the only organisation empties the register, so closing the manager must request
        // termination.
        QTest::newRow("last organisation deleted")
            << QStringList{QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME) values (1, 'Альфа')")}
            << true;
        // With two organisations, one remains after the delete, so closing must not end the run.
        QTest::newRow("one organisation left") << kTwoOrganisations << false;
    }

    void closingAfterTheRegisterEmptiedEndsTheRun()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, terminates);
        DbFixture f;
        createDatabases(f, rows);
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        // Selects id 1 in the manager so the choose click opens that organisation.
        p.chooseOrg->setKey(1);
        p.chooseOrg->sBB_choose->click();
        QVERIFY(p.mf->isRevealed());
        QVERIFY(!terminationRequested());

        // Id 1 is set again so that the delete acts on the organisation just opened.
        p.chooseOrg->setKey(1);
        p.chooseOrg->b_delOrgName->click();
        p.chooseOrg->sBB_close->click();
        QCOMPARE(terminationRequested(), terminates);
    }
};

int main(int argc, char **argv)
{
    // The application object must exist before any widget is built by the test slots.
    norva::Application app(argc, argv);
    TestOrgAssembly test;
    // qExec runs the private slots in declaration order, which keeps the run-ending test at the
    // end.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orgassembly.moc"
