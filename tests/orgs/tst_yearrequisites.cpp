/*
 * Tests for the yearly requisites dialog TFormOrgYear and its DateField. Each test builds a fresh
 * OneYear fixture, which is an OrgsWorld with one organisation and one year row, and opens the
 * dialog on that row. It then drives the widgets and checks what the dialog shows and what reaches
 * the Years table. Answers queued in messages.answers go to the message boxes the code raises, and
 * each box shown is recorded in messages.shown for comparison. Modal dialogs opened by the code
 * under test are handled by a callback registered with onNextModal before the triggering call.
 */
#include "support/orgsworld.h"

#include "widgets/classifierrowsmodel.h"
#include "orgs/datefield.h"
#include "orgs/tformokatopick.h"
#include "orgs/tformorgyear.h"
#include "orgs/yearpanel.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace norva;
using norva::test::OrgsWorld;
using norva::test::onNextModal;

namespace {
// These are the twelve findings a fully empty year must produce, in the order findings() returns
// them. Tests compare whole lists and joined message texts, so any change of wording or order in
// the dialog must be mirrored here. The last entry belongs to the document date.
const QStringList kAllFindings = {
    QStringLiteral("Поле {Индекс}: не заполнено"),
    QStringLiteral("Поле {Адрес}: не заполнено"),
    QStringLiteral("Поле {Улица}: не заполнено"),
    QStringLiteral("Поле {Телефон}: не заполнено"),
    QStringLiteral("Поле {Руководитель организации}: не заполнено"),
    QStringLiteral("Поле {Код организации по ОКПО}: не заполнено"),
    QStringLiteral("Поле {Код организации по ОКВЕД}: не заполнено"),
    QStringLiteral("Поле {Код организации по ОКАТО}: не заполнено"),
    QStringLiteral("Поле {Должность}: не заполнено"),
    QStringLiteral("Поле {ФИО}: не заполнено"),
    QStringLiteral("Поле {Номер телефона}: не заполнено"),
    QStringLiteral("Поле {Дата заполнения}: не заполнено"),
};

/// Fills every field the findings look at.
void fillAll(TFormOrgYear &d)
{
    d.OrgYearIndexEdit->setText(QStringLiteral("123456"));
    d.OrgYearAdrEdit->setText(QStringLiteral("г. Тула"));
    d.OrgYearStreetEdit->setText(QStringLiteral("ул. Ленина, 1"));
    d.OrgYearTelEdit->setText(QStringLiteral("555-01"));
    // The apostrophe in the director text is read back verbatim in saveWritesTheRowUnchanged, so
    // quoting must not alter it on the way to the database.
    d.OrgYearDirEdit->setText(QStringLiteral("Д'Артаньян Ш."));
    d.EditYearOKPO->setText(QStringLiteral("12345678"));
    d.EditYearOKVED->setText(QStringLiteral("38.11"));
    d.EditYearOKATO->setText(QStringLiteral("70401000000"));
    d.EditYearCompilPost->setText(QStringLiteral("инженер"));
    d.EditYearCompilName->setText(QStringLiteral("Сидоров С.С."));
    d.EditYearCompilPhone->setText(QStringLiteral("555-02"));
    // The date is set directly rather than typed; saveWritesTheRowUnchanged expects exactly this
    // date in DOCUMENTDATE.
    d.setDocumentDate(QDate(2023, 12, 31));
}
} // namespace

// Each private slot is one test; a slot with a _data twin runs once per row added there.
class TestYearRequisites : public QObject
{
    Q_OBJECT

    struct OneYear : OrgsWorld
    {
        // org and year hold the ids returned by addOrg and addYearRow; they stay -1 only until the
        // constructor body runs.
        int org = -1;
        int year = -1;
        OneYear()
        {
            // The organisation gets address, OKPO, OKFS, index and director so
            // fillFromOrganisation can see them copied. The year row then gets EDOC_ID, ROSPRIR,
            // OKFS and OKOGU values of its own, which tells apart the fields a fill overwrites
            // from those it leaves alone.
            org = addOrg(QStringLiteral("ООО \"Рога\""), QStringLiteral("ADDRESS, OKPO, OKFS, ADDJ_INDEX, DIRECTOR"),
                         QStringLiteral("'пос. Орг', '87654321', '16', 654321, 'Орлов'"));
            year = addYearRow(org, 2023);
            // The update has no where clause; it reaches only the single year row just added.
            files.run(TDM::kWorkFile, QStringLiteral("update Years set EDOC_ID='ID1', ROSPRIR=?, OKFS='99', OKOGU='4'"),
                      {QStringLiteral("УРПН по Амурской области")});
            start();
            // start() followed by choose(org) makes this organisation current, which years() and
            // dialog() rely on.
            choose(org);
        }
        QVariant column(const char *c)
        {
            // The column name is pasted into the SQL text, so only literal column names belong
            // here; an SQL NULL comes back as a null QVariant.
            return value(QStringLiteral("select %1 from Years where \"_ID_YEAR\"=?").arg(QLatin1String(c)), {year});
        }
        std::unique_ptr<TFormOrgYear> dialog()
        {
            // Each call builds a new dialog, so a test can reopen the row after saving, and load()
            // fills the widgets from the current database state. Any direct update meant to be
            // seen by the dialog must therefore come before this call.
            auto d = std::make_unique<TFormOrgYear>(*dm, org, year, years().officePicker());
            d->load();
            return d;
        }
    };

private slots:
    void emptyYearListsTwelveFindingsInOrder_data()
    {
        // The test runs once declining and once confirming the save.
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("No") << MsgAnswer::No;
        QTest::newRow("Yes") << MsgAnswer::Yes;
    }
    void emptyYearListsTwelveFindingsInOrder()
    {
        QFETCH(MsgAnswer, answer);
        OneYear w;
        // This clears the four columns the fixture set, so that every field is empty and all
        // twelve findings appear.
        w.db().exec(QStringLiteral("update Years set EDOC_ID=null, ROSPRIR=null, OKFS=null, OKOGU=null"));
        auto d = w.dialog();
        QVERIFY(!d->isDateChosen());
        // With nothing stored the date text is empty, and findings() lists the date as unfilled.
        QCOMPARE(d->sYearDocDate->text()->text(), QString()); // empty, not a grey "today"
        QCOMPARE(d->findings(), kAllFindings);
        // The queued answer is what the single findings box returns.
        w.messages.answers << answer;
        d->sb_apply->click();
        QCOMPARE(w.messages.shown.size(), 1);
        const Message &m = w.messages.shown.at(0);
        // The message is a header line, one finding per line, a blank line and the save question,
        // with a Yes/No choice.
        QCOMPARE(m.text, QStringLiteral("Обнаружены следующие ошибки:\n") + kAllFindings.join(QLatin1Char('\n'))
                             + QStringLiteral("\n\nСохранить изменения?"));
        QCOMPARE(m.caption, QStringLiteral("Сообщение"));
        QCOMPARE(m.icon, MsgIcon::Warning);
        QCOMPARE(m.buttons, MsgButtons::YesNo);
        if (answer == MsgAnswer::No) {
            // No leaves the dialog Rejected and writes nothing, so ADDRESS keeps the NULL that
            // addYearRow left.
            QCOMPARE(d->result(), int(QDialog::Rejected));
            QVERIFY(w.column("ADDRESS").isNull());
        } else {
            QCOMPARE(d->result(), int(QDialog::Accepted));
            // Yes writes the row: the empty index and date become NULL, while empty text edits are
            // stored as empty strings.
            QVERIFY(w.column("ADDJ_INDEX").isNull());
            QVERIFY(w.column("DOCUMENTDATE").isNull());
            for (const char *c : {"ADDRESS", "OKPO", "ROSPRIR", "OKOGU", "COMPILERPHONE"}) {
                QVERIFY2(!w.column(c).isNull(), c); // texts are written as empty texts
                QCOMPARE(w.column(c).toString(), QString());
            }
        }
    }

    // Only the index and the street are trimmed. Whitespace there yields findings 0 and 2, while a
    // blank address (finding 1) and a blank compiler name (finding 9) still count as filled.
    void findingsTrimOnlyIndexAndStreet()
    {
        OneYear w;
        auto d = w.dialog();
        fillAll(*d);
        QVERIFY(d->findings().isEmpty());
        d->OrgYearIndexEdit->setText(QStringLiteral("  "));
        d->OrgYearStreetEdit->setText(QStringLiteral(" "));
        d->OrgYearAdrEdit->setText(QStringLiteral(" "));
        d->EditYearCompilName->setText(QStringLiteral("  "));
        QCOMPARE(d->findings(), (QStringList{kAllFindings.at(0), kAllFindings.at(2)}));
    }

    void saveWritesTheRowUnchanged_data()
    {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QVariant>("stored");
        // A typed index is stored as a 64-bit integer, and an empty index as NULL.
        QTest::newRow("index") << "101000" << QVariant(101000LL);
        QTest::newRow("no index") << "" << QVariant();
    }
    void saveWritesTheRowUnchanged()
    {
        QFETCH(QString, index);
        QFETCH(QVariant, stored);
        OneYear w;
        auto d = w.dialog();
        // Before any edit, the RPN edit shows the ROSPRIR value the fixture stored.
        QCOMPARE(d->OrgYearRpnEdit->text(), QStringLiteral("УРПН по Амурской области"));
        fillAll(*d);
        d->OrgYearIndexEdit->setText(index);
        d->OrgYearRpnEdit->setText(QStringLiteral("УРПН по Тверской области"));
        // The apostrophe in the document id checks that the text is written unchanged.
        d->OrgYearDocIdEdit->setText(QStringLiteral("AB'12"));
        d->sb_apply->click();
        // An empty index raises the single findings box. No answer is queued, yet the row is still
        // expected to be saved.
        QCOMPARE(w.messages.shown.size(), index.isEmpty() ? 1 : 0);
        QCOMPARE(d->result(), int(QDialog::Accepted));
        QCOMPARE(w.column("ADDJ_INDEX").isNull(), stored.isNull());
        if (!stored.isNull())
            QCOMPARE(w.column("ADDJ_INDEX").toLongLong(), stored.toLongLong());
        // Values typed by fillAll and by this test are read back column by column.
        QCOMPARE(w.column("DIRECTOR").toString(), QStringLiteral("Д'Артаньян Ш."));
        QCOMPARE(w.column("EDOC_ID").toString(), QStringLiteral("AB'12"));
        QCOMPARE(w.column("ROSPRIR").toString(), QStringLiteral("УРПН по Тверской области"));
        QCOMPARE(w.column("DOCUMENTDATE").toDate(), QDate(2023, 12, 31));
        QCOMPARE(w.column("OKOGU").toString(), QStringLiteral("4")); // hidden codes go back unchanged
        QCOMPARE(w.column("OKFS").toString(), QStringLiteral("99"));
        // COMPILEDFORMNAME receives the compiler name edit.
        QCOMPARE(w.column("COMPILEDFORMNAME").toString(), QStringLiteral("Сидоров С.С."));
    }

    // A stored date counts as chosen and is written back unchanged when the user leaves the field
    // alone; the field's minimum date is 2000-01-01.
    void storedDateIsKeptWhenNoneIsChosen()
    {
        OneYear w;
        w.db().exec(QStringLiteral("update Years set DOCUMENTDATE=?"), {QDate(2021, 5, 4)});
        auto d = w.dialog();
        QVERIFY(d->isDateChosen());
        QCOMPARE(d->sYearDocDate->date(), QDate(2021, 5, 4));
        QCOMPARE(d->sYearDocDate->minimumDate(), QDate(2000, 1, 1));
        d->sb_apply->click();
        QCOMPARE(w.column("DOCUMENTDATE").toDate(), QDate(2021, 5, 4));
    }

    // Each row gives the typed text, the date expected from it and whether problem() refuses it.
    // Empty text yields no date and no problem. Impossible days, two-digit years, partial input
    // and dates below the minimum are refused. The letter in "1a.02.2023" is not accepted while
    // typing, so the text read is a valid day.
    void dateFieldReadsTypedText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<bool>("refused");
        QTest::newRow("dd.mm.yyyy") << "31.12.2023" << QDate(2023, 12, 31) << false;
        QTest::newRow("d.m.yyyy") << "4.5.2021" << QDate(2021, 5, 4) << false;
        QTest::newRow("empty") << "" << QDate() << false;
        QTest::newRow("no such day") << "31.02.2023" << QDate() << true;
        QTest::newRow("short year") << "01.02.23" << QDate() << true;
        QTest::newRow("unfinished") << "01.02" << QDate() << true;
        QTest::newRow("before the minimum") << "31.12.1999" << QDate() << true;
        QTest::newRow("letters are not taken") << "1a.02.2023" << QDate(2023, 2, 1) << false;
    }
    void dateFieldReadsTypedText()
    {
        QFETCH(QString, typed);
        QFETCH(QDate, date);
        QFETCH(bool, refused);
        DateField f;
        // The minimum is set first so the "before the minimum" row has a bound to fail against.
        f.setMinimumDate(QDate(2000, 1, 1));
        f.setDate(QDate(2020, 1, 1));
        // Selecting all and pressing Delete clears the text through key events, as a user would,
        // so typing starts from an empty edit.
        f.text()->selectAll();
        QTest::keyClick(f.text(), Qt::Key_Delete);
        QTest::keyClicks(f.text(), typed);
        QCOMPARE(f.date(), date);
        QCOMPARE(!f.problem().isEmpty(), refused);
    }

    void documentDateIsTypedClearedAndRefused()
    {
        OneYear w;
        w.db().exec(QStringLiteral("update Years set DOCUMENTDATE=?"), {QDate(2021, 5, 4)});
        auto d = w.dialog();
        fillAll(*d);
        QLineEdit *text = d->sYearDocDate->text();

        // Not a date: "Применить" says so, keeps the dialog open and writes nothing.
        text->clear();
        // 32 January is no date. Apply shows one error, keeps the dialog open (Rejected) and
        // leaves the stored 2021 date untouched.
        QTest::keyClicks(text, QStringLiteral("32.01.2024"));
        d->sb_apply->click();
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown.at(0).text,
                 QStringLiteral("Поле {Дата заполнения}: «32.01.2024» не является датой, введите её в виде ДД.ММ.ГГГГ."));
        QCOMPARE(d->result(), int(QDialog::Rejected));
        QCOMPARE(w.column("DOCUMENTDATE").toDate(), QDate(2021, 5, 4));

        // Typed: written as typed.
        text->clear();
        // A valid typed date is saved with no further box; shown stays at the one box from the
        // step above.
        QTest::keyClicks(text, QStringLiteral("15.01.2024"));
        d->sb_apply->click();
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.column("DOCUMENTDATE").toDate(), QDate(2024, 1, 15));

        // Emptied: the stored date is cleared (after the finding is confirmed).
        auto again = w.dialog();
        // The second dialog reloads the row and shows the saved date as dd.MM.yyyy text.
        QCOMPARE(again->sYearDocDate->text()->text(), QStringLiteral("15.01.2024"));
        fillAll(*again);
        again->sYearDocDate->text()->clear();
        // An emptied date leaves only the last finding, and confirming it writes NULL.
        w.messages.answers << MsgAnswer::Yes;
        again->sb_apply->click();
        QCOMPARE(w.messages.shown.last().text, QStringLiteral("Обнаружены следующие ошибки:\n") + kAllFindings.last()
                                                   + QStringLiteral("\n\nСохранить изменения?"));
        QVERIFY(w.column("DOCUMENTDATE").isNull());
    }

    // The name is longer than the edit can show. After showing the dialog, the cursor sits at 0 so
    // the start is visible, and the tooltip carries the whole text.
    void longNameReadsFromItsStart()
    {
        OneYear w;
        const QString name = QStringLiteral("Индивидуальный предприниматель Константинопольский Аполлинарий "
                                            "Вольдемарович, торгово-производственное предприятие");
        w.db().exec(QStringLiteral("update Organizations set NAME=?"), {name});
        auto d = w.dialog();
        d->show();
        // The cursor check needs the window actually exposed.
        QVERIFY(QTest::qWaitForWindowExposed(d.get()));
        QCOMPARE(d->OrgYearNameEdit->text(), name);
        QCOMPARE(d->OrgYearNameEdit->cursorPosition(), 0);
        QCOMPARE(d->OrgYearNameEdit->toolTip(), name);
    }

    void fillFromOrganisation_data()
    {
        QTest::addColumn<MsgAnswer>("answer");
        // The overwrite question is answered OK in one run and Cancel in the other.
        QTest::newRow("OK") << MsgAnswer::Ok;
        QTest::newRow("Cancel") << MsgAnswer::Cancel;
    }
    void fillFromOrganisation()
    {
        QFETCH(MsgAnswer, answer);
        OneYear w;
        auto d = w.dialog();
        // The compiler name is set beforehand to show that the fill leaves it alone.
        d->EditYearCompilName->setText(QStringLiteral("Сидоров"));
        w.messages.answers << answer;
        d->sB_fillYearFromOrg->click();
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown.at(0).text,
                 QStringLiteral("При заполнении данных на основе инфомации по организации произойдет замена уже "
                                "заполненных полей. Продолжить?"));
        QCOMPARE(w.messages.shown.at(0).buttons, MsgButtons::OkCancel);
        const bool filled = answer == MsgAnswer::Ok;
        // On OK, address, index, director and OKPO come from the organisation; on Cancel they stay
        // as loaded, which is empty.
        QCOMPARE(d->OrgYearAdrEdit->text(), filled ? QStringLiteral("пос. Орг") : QString());
        QCOMPARE(d->OrgYearIndexEdit->text(), filled ? QStringLiteral("654321") : QString());
        QCOMPARE(d->OrgYearDirEdit->text(), filled ? QStringLiteral("Орлов") : QString());
        QCOMPARE(d->EditYearOKPO->text(), filled ? QStringLiteral("87654321") : QString());
        // OKFS takes the organisation's value, and OKOGU is emptied because the organisation row
        // sets none; Cancel keeps the year's own values.
        QCOMPARE(d->EditYearOKFS->text(), filled ? QStringLiteral("16") : QStringLiteral("99"));
        QCOMPARE(d->EditYearOKOGU->text(), filled ? QString() : QStringLiteral("4"));
        // Not taken from the organisation.
        QCOMPARE(d->OrgYearDocIdEdit->text(), QStringLiteral("ID1"));
        QCOMPARE(d->OrgYearRpnEdit->text(), QStringLiteral("УРПН по Амурской области"));
        QCOMPARE(d->EditYearCompilName->text(), QStringLiteral("Сидоров"));
        QVERIFY(w.column("ADDRESS").isNull()); // nothing written before "Применить"
        // Cancel closes the dialog without writing either.
        d->sb_cancel->click();
        QVERIFY(w.column("ADDRESS").isNull());
    }

    // editYear opens the dialog modally. The callback fills and applies it, after which the panel
    // shows the saved values and the status line reports the change.
    void editYearSavesAndRefreshesThePanel()
    {
        OneYear w;
        // The panel already shows the fixture's EDOC_ID before editing.
        QCOMPARE(w.years().yearPanel()->OrgYearDocIdEdit->text(), QStringLiteral("ID1"));
        bool seen = false;
        onNextModal([&](QWidget *modal) {
            auto *d = qobject_cast<TFormOrgYear *>(modal);
            // If another modal comes first, seen stays false and the check after editYear fails.
            seen = d != nullptr;
            if (!d)
                return;
            QCOMPARE(d->OrgYearNameEdit->text(), QStringLiteral("ООО \"Рога\""));
            QVERIFY(d->OrgYearNameEdit->isReadOnly());
            fillAll(*d);
            d->sb_apply->click();
        });
        w.years().editYear();
        QVERIFY(seen);
        QCOMPARE(w.statusMessage->text(), QStringLiteral("Данные организации изменены"));
        YearPanel *panel = w.years().yearPanel();
        QCOMPARE(panel->OrgYearDirEdit->text(), QStringLiteral("Д'Артаньян Ш."));
        // The panel shows the saved date in the same dd.MM.yyyy form.
        QCOMPARE(panel->sYearDocDate->text(), QStringLiteral("31.12.2023"));
        QCOMPARE(panel->EditCompilPhone->text(), QStringLiteral("555-02"));
        // The current year id survives the refresh.
        QCOMPARE(w.ctx().yearId, w.year);
    }

    void okatoFieldTakesThePickersChoice_data()
    {
        // The picker is opened either by the button or by a double-click on the edit, then closed
        // with choose or close.
        QTest::addColumn<bool>("doubleClick");
        QTest::addColumn<bool>("accept");
        QTest::newRow("button, Выбрать") << false << true;
        QTest::newRow("button, Закрыть") << false << false;
        QTest::newRow("double click, Выбрать") << true << true;
    }
    void okatoFieldTakesThePickersChoice()
    {
        QFETCH(bool, doubleClick);
        QFETCH(bool, accept);
        OneYear w;
        // The service connection is closed while files.run writes the service file and reopened
        // from the same path, so it sees the inserted OKATO row.
        w.dm->ConnectionService.close(); // the fixture's file is writable
        w.files.run(TDM::kServiceFile,
                    QStringLiteral("insert into OKATO (Code, Name, Type) values ('70401000000', 'Тула', 4)"));
        w.dm->ConnectionService.open(w.files.path(TDM::kServiceFile));
        auto d = w.dialog();
        // setText still works on the read-only edit, giving a prior value that closing the picker
        // must keep.
        d->EditYearOKATO->setText(QStringLiteral("45000"));
        QVERIFY(d->EditYearOKATO->isReadOnly());
        bool picked = false;
        onNextModal([&](QWidget *modal) {
            auto *picker = qobject_cast<TFormOKATOPick *>(modal);
            if (!picker)
                return;
            // The picker must list exactly one row, the code inserted above.
            picked = picker->rows().rowCount() == 1;
            (accept ? picker->sb_apply : picker->sb_cancel)->click();
        });
        if (doubleClick)
            QTest::mouseDClick(d->EditYearOKATO, Qt::LeftButton);
        else
            d->sB_chooseOKATO->click();
        QVERIFY(picked);
        QVERIFY(w.messages.shown.isEmpty());
        // Accepting puts the picked code into the edit, closing keeps the previous text, and
        // neither case shows a message.
        QCOMPARE(d->EditYearOKATO->text(), accept ? QStringLiteral("70401000000") : QStringLiteral("45000"));
    }

};

// QTEST_MAIN creates the application and runs every slot; the moc include supplies the Q_OBJECT
// code for a class defined in a .cpp file.
QTEST_MAIN(TestYearRequisites)

#include "tst_yearrequisites.moc"
