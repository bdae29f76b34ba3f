/*
 * Tests for the years part of the organisations screen: YearsController with its add, choose and
 * delete dialogs, the year panel and the burial-number fields. Each test fills an OrgsWorld with
 * organisations and year rows before start(), chooses an organisation, then runs controller
 * commands or clicks dialog buttons. It checks the current context (ctx().yearId, yearText),
 * widget states and the Years table with its dependent tables. Dialogs shown modally are handled
 * from onNextModal callbacks registered before the command that opens them, while some tests click
 * a dialog's buttons without opening it. Message boxes are recorded in messages.shown and answered
 * from messages.answers.
 */
#include "support/orgsworld.h"

#include "orgs/tformaddyear.h"
#include "orgs/tformchooseyear.h"
#include "orgs/tformdeleteyear.h"
#include "orgs/yearpanel.h"
#include "orgs/yearslistview.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QDate>
#include <QtTest>

using namespace norva;
using norva::test::OrgsWorld;
using norva::test::onNextModal;

// The static helpers take the fixture explicitly; slots with a _data twin run once per row.
class TestYears : public QObject
{
    Q_OBJECT

    static void addYear(OrgsWorld &w, const QString &text)
    {
        // The add dialog is driven without being opened modally, so no onNextModal callback is
        // needed.
        w.addYear->EditNameNewYear->setText(text);
        w.addYear->b_applyAddYear->click();
    }
    static int yearCount(OrgsWorld &w, int orgId)
    {
        // Rows are counted straight from the database, independent of any dataset the controller
        // holds.
        return w.value(QStringLiteral("select count(*) from Years where ID_ORG=?"), {orgId}).toInt();
    }
    /// Highlights \a year in a dialog's list as a click does.
    static void highlight(YearsListView *list, int yearId)
    {
        auto *years = list->years();
        // The year id is turned into a model row with rowOfKey, and the list's current index is
        // moved there.
        list->setCurrentIndex(years->index(years->rowOfKey(yearId)));
    }

private slots:
    void choosingAnOrganisationShowsItsLatestYear()
    {
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        const int empty = w.addOrg(QStringLiteral("Без лет"));
        // Years are added out of order (2019, 2021, 2020), so the latest is picked by year value
        // and not by insertion order.
        w.addYearRow(org, 2019);
        const int latest = w.addYearRow(org, 2021);
        w.addYearRow(org, 2020);
        // The stored values include an apostrophe, a leading-zero OKPO and a date, checking that
        // the panel shows them exactly; only the latest row is updated.
        w.files.run(TDM::kWorkFile,
                    QStringLiteral("update Years set ADDRESS=?, ROSPRIR=?, ADDJ_INDEX=?, OKPO=?, OKFS=?, COMPILEDFORMNAME=?, "
                                   "DOCUMENTDATE=?, NUMBEROFBURIALOBJECTS=? where \"_ID_YEAR\"=?"),
                    {QStringLiteral("д. О'Нил"), QStringLiteral("УРПН по Амурской области"), 123456, QStringLiteral("0042"),
                     QStringLiteral("16"), QStringLiteral("Иванов"), QDate(2022, 3, 15), 2.0, latest});
        w.start();
        w.choose(org);

        QCOMPARE(w.ctx().yearId, latest);
        QCOMPARE(w.ctx().yearText, QStringLiteral("2021"));
        QCOMPARE(w.sL_currentYear->text(), QStringLiteral("2021"));
        QCOMPARE(w.years().yearsList()->highlightedText(), QStringLiteral("2021"));
        // The list holds all three years yet stays disabled.
        QCOMPARE(w.years().yearsList()->model()->rowCount(), 3);
        QVERIFY(!w.years().yearsList()->isEnabled());
        YearPanel *panel = w.years().yearPanel();
        QCOMPARE(panel->OrgYearAdrEdit->text(), QStringLiteral("д. О'Нил"));
        QCOMPARE(panel->OrgYearRpnEdit->text(), QStringLiteral("УРПН по Амурской области"));
        QCOMPARE(panel->OrgYearIndexEdit->text(), QStringLiteral("123456"));
        QCOMPARE(panel->EditYearOKPO->text(), QStringLiteral("0042"));
        QCOMPARE(panel->EditYearOKFS->text(), QStringLiteral("16"));
        QCOMPARE(panel->EditCompilName->text(), QStringLiteral("Иванов"));
        QCOMPARE(panel->sYearDocDate->text(), QStringLiteral("15.03.2022"));
        // The burial number shows the latest row's 2.0, and the year-bound controls are enabled.
        QCOMPARE(w.DBNumberEditEhNumber->value(), 2.0);
        QVERIFY(w.DBNumberEditEhNumber->isEnabled());
        QVERIFY(w.b_delYear->isEnabled());
        QVERIFY(w.sB_changeYear->isEnabled());
        QVERIFY(w.sRB_exportToExcel->isEnabled()); // the workbook needs a current year and nothing more

        // An organisation with no years resets yearId to -1, disables every year-bound control and
        // empties the panel edits, all without a message.
        w.choose(empty);
        QCOMPARE(w.ctx().yearId, -1);
        QVERIFY(!w.DBNumberEditEhNumber->isEnabled());
        QVERIFY(!w.DBNumberEditEhAreaOfBurial->isEnabled());
        QVERIFY(!w.b_delYear->isEnabled());
        QVERIFY(!w.sB_changeYear->isEnabled());
        QVERIFY(!w.sRB_exportToExcel->isEnabled());
        for (QLineEdit *e : {panel->OrgYearAdrEdit, panel->OrgYearRpnEdit, panel->EditYearOKPO, panel->EditYearOKFS,
                             panel->EditCompilName, panel->sYearDocDate})
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QVERIFY(w.messages.shown.isEmpty());
    }

    void missingSelectionWarns_data()
    {
        // Add needs only an organisation, while choose, delete and edit also need a year. The
        // no-year rows therefore omit add, which is valid there.
        QTest::addColumn<bool>("withOrg");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("text");
        const QString noOrg = QStringLiteral("Не выбрана организация.");
        const QString noYear = QStringLiteral("Не выбран год отчетности.");
        for (const char *c : {"add", "choose", "delete", "edit"})
            QTest::newRow(qPrintable(QStringLiteral("no org, %1").arg(QLatin1String(c)))) << false << c << noOrg;
        for (const char *c : {"choose", "delete", "edit"})
            QTest::newRow(qPrintable(QStringLiteral("no year, %1").arg(QLatin1String(c)))) << true << c << noYear;
    }
    void missingSelectionWarns()
    {
        QFETCH(bool, withOrg);
        QFETCH(QString, command);
        QFETCH(QString, text);
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Без лет"));
        w.start();
        if (withOrg)
            w.choose(org);
        // Commands are called on the controller directly; each must raise exactly one warning
        // captioned "Ошибка" with the expected text.
        YearsController &c = w.years();
        if (command == QLatin1String("add")) c.addYear();
        if (command == QLatin1String("choose")) c.chooseYear();
        if (command == QLatin1String("delete")) c.deleteYear();
        if (command == QLatin1String("edit")) c.editYear();
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown.at(0).text, text);
        QCOMPARE(w.messages.shown.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(w.messages.shown.at(0).icon, MsgIcon::Warning);
    }

    void addYearRange_data()
    {
        // The accepted range is 2005 to 2050 inclusive; the rows sit on both sides of each bound,
        // plus 0.
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("2004") << "2004" << false;
        QTest::newRow("2051") << "2051" << false;
        QTest::newRow("0") << "0" << false;
        QTest::newRow("2005") << "2005" << true;
        QTest::newRow("2050") << "2050" << true;
    }
    void addYearRange()
    {
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        w.start();
        w.choose(org);
        addYear(w, text);
        QCOMPARE(yearCount(w, org), accepted ? 1 : 0);
        // On success the new row becomes current and the status line reports it. The edit is also
        // cleared and apply disabled until a year is typed again.
        if (accepted) {
            QVERIFY(w.messages.shown.isEmpty());
            QCOMPARE(w.ctx().yearText, text);
            QCOMPARE(w.ctx().yearId, w.value(QStringLiteral("select \"_ID_YEAR\" from Years where ID_ORG=?"), {org}).toInt());
            QCOMPARE(w.statusMessage->text(), QStringLiteral("Год добавлен"));
            QVERIFY(w.addYear->EditNameNewYear->text().isEmpty());
            QVERIFY(!w.addYear->b_applyAddYear->isEnabled());
            QVERIFY(w.DBNumberEditEhNumber->isEnabled());
        } else {
            // A refused year raises one error box naming the range, and the typed text stays for
            // correction.
            QCOMPARE(w.messages.texts(),
                     QStringList{QStringLiteral("Указанный год выходит за границы допустимого диапазона [2005-2050]")});
            QCOMPARE(w.messages.shown.at(0).caption, QStringLiteral("Сообщение"));
            QCOMPARE(w.messages.shown.at(0).icon, MsgIcon::Error);
            QCOMPARE(w.addYear->EditNameNewYear->text(), text); // left for correction
        }
    }

    // A new organisation can be edited before it has any year, while delete stays disabled.
    void newOrganisationIsEditableAndItsFirstYearIsProposed()
    {
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Новая"));
        w.start();
        w.choose(org);
        // Requisites first, before any year.
        QVERIFY(w.sBB_Edit->isEnabled());
        QVERIFY(!w.b_delYear->isEnabled());

        QString proposed;
        bool selected = false;
        // The callback runs when the add dialog opens modally and reads the proposal it shows.
        onNextModal([&](QWidget *) {
            proposed = w.addYear->EditNameNewYear->text();
            selected = w.addYear->EditNameNewYear->selectedText() == proposed;
            w.addYear->b_applyAddYear->click();
        });
        w.years().addYear();
        // The proposal is the previous calendar year, and it is fully selected so typing replaces
        // it.
        const QString previous = QString::number(QDate::currentDate().year() - 1);
        QCOMPARE(proposed, previous);
        QVERIFY(selected);
        QCOMPARE(w.ctx().yearText, previous);
        QVERIFY(w.sBB_Edit->isEnabled());
    }

    // The add edit keeps only digits and at most four. Typing "2a0x215" drops both letters and
    // then the fifth digit, leaving "2021", which enables apply; cancel clears the edit and
    // disables apply again.
    void addYearEditTakesFourDigitsOnly()
    {
        OrgsWorld w;
        w.start();
        QLineEdit *e = w.addYear->EditNameNewYear;
        QVERIFY(!w.addYear->b_applyAddYear->isEnabled());
        QTest::keyClicks(e, QStringLiteral("2a0x215"));
        QCOMPARE(e->text(), QStringLiteral("2021"));
        QVERIFY(w.addYear->b_applyAddYear->isEnabled());
        w.addYear->b_cancelAddYear->click();
        QVERIFY(e->text().isEmpty());
        QVERIFY(!w.addYear->b_applyAddYear->isEnabled());
    }

    // Duplicates are checked within one organisation. 2020 is refused for the first, where it
    // exists, but accepted for the second without a new box, so shown stays at 1.
    void duplicateYearIsRefusedPerOrganisation()
    {
        OrgsWorld w;
        const int first = w.addOrg(QStringLiteral("Первая"));
        const int second = w.addOrg(QStringLiteral("Вторая"));
        w.addYearRow(first, 2020);
        w.start();
        w.choose(first);
        addYear(w, QStringLiteral("2020"));
        QCOMPARE(w.messages.texts(), QStringList{QStringLiteral("Указанный год уже есть в списках для данной организации")});
        QCOMPARE(w.messages.shown.at(0).caption, QStringLiteral("Сообщение"));
        QCOMPARE(w.messages.shown.at(0).icon, MsgIcon::Error);
        QCOMPARE(yearCount(w, first), 1);

        w.choose(second);
        addYear(w, QStringLiteral("2020"));
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(yearCount(w, second), 1);
        QCOMPARE(w.ctx().yearText, QStringLiteral("2020"));
    }

    void addYearCopiesTheRequisites_data()
    {
        QTest::addColumn<bool>("copy");
        // The copy checkbox is tried on and off.
        QTest::newRow("copy") << true;
        QTest::newRow("no copy") << false;
    }
    void addYearCopiesTheRequisites()
    {
        QFETCH(bool, copy);
        OrgsWorld w;
        // The organisation sets OKPO, director and an empty street, leaving its other texts NULL.
        const int org = w.addOrg(QStringLiteral("Первая"), QStringLiteral("OKPO, DIRECTOR, ADDJ_STREET"),
                                 QStringLiteral("'12345678', 'Петров П.П.', ''"));
        w.start();
        w.choose(org);
        // The add dialog's checkbox decides whether the organisation requisites are copied into
        // the new year.
        w.addYear->sCheckCopyFromOrgData->setChecked(copy);
        addYear(w, QStringLiteral("2022"));
        const QVariantList id{w.ctx().yearId};
        auto column = [&](const char *c) {
            return w.value(QStringLiteral("select %1 from Years where \"_ID_YEAR\"=?").arg(QLatin1String(c)), id);
        };
        // The index stays NULL in both runs, unlike the copied text columns, since the
        // organisation gives none.
        QVERIFY(column("ADDJ_INDEX").isNull());
        if (copy) {
            QCOMPARE(column("OKPO").toString(), QStringLiteral("12345678"));
            QCOMPARE(column("DIRECTOR").toString(), QStringLiteral("Петров П.П."));
            // NULL and empty organisation texts both arrive as empty texts.
            for (const char *c : {"OKVED", "OKATO", "ADDRESS", "PHONENUMBER", "ADDJ_STREET"}) {
                QVERIFY2(!column(c).isNull(), c);
                QCOMPARE(column(c).toString(), QString());
            }
            // After adding, the panel is refreshed with the copied director.
            QCOMPARE(w.years().yearPanel()->OrgYearDirEdit->text(), QStringLiteral("Петров П.П."));
        } else {
            // Without copying, the new row keeps NULL requisites.
            for (const char *c : {"OKPO", "DIRECTOR", "OKVED", "ADDRESS"})
                QVERIFY2(column(c).isNull(), c);
        }
        QVERIFY(w.addYear->sCheckCopyFromOrgData->isChecked() == copy); // kept between showings
    }

    // Adding 2019 after 2020 and 2021 makes it current. It becomes row 0 of the year-ordered
    // dataset, and the choose dialog's list key follows it.
    void addingAnEarlierYearMakesItCurrent()
    {
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        w.addYearRow(org, 2020);
        w.addYearRow(org, 2021);
        w.start();
        w.choose(org);
        QCOMPARE(w.ctx().yearText, QStringLiteral("2021"));
        addYear(w, QStringLiteral("2019"));
        QCOMPARE(w.ctx().yearText, QStringLiteral("2019"));
        QCOMPARE(w.sL_currentYear->text(), QStringLiteral("2019"));
        QCOMPARE(w.dm->DataSetOrgYears.currentRow(), 0);
        QCOMPARE(w.years().yearsList()->highlightedText(), QStringLiteral("2019"));
        QCOMPARE(w.chooseYear->DBLookupListYears->key().toInt(), w.ctx().yearId);
    }

    void deletingAYearMakesTheEarliestRemainingCurrent_data()
    {
        // After a delete, the earliest remaining year becomes current, whether or not the victim
        // was current; deleting 2019 from 2019–2021 leaves 2020. Deleting the only year leaves no
        // current year.
        QTest::addColumn<QList<int>>("years");
        QTest::addColumn<int>("victim");
        QTest::addColumn<QString>("expected");
        QTest::newRow("latest, current") << QList<int>{2019, 2020, 2021} << 2021 << "2019";
        QTest::newRow("earliest, not current") << QList<int>{2019, 2020, 2021} << 2019 << "2020";
        QTest::newRow("middle") << QList<int>{2019, 2020, 2021} << 2020 << "2019";
        QTest::newRow("only year") << QList<int>{2020} << 2020 << "";
    }
    void deletingAYearMakesTheEarliestRemainingCurrent()
    {
        QFETCH(QList<int>, years);
        QFETCH(int, victim);
        QFETCH(QString, expected);
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        const int other = w.addOrg(QStringLiteral("Вторая"));
        QMap<int, int> ids;
        for (int y : years)
            ids[y] = w.addYearRow(org, y);
        // A second organisation has a year with the same number, so the delete must go by id and
        // not by year value.
        const int otherYear = w.addYearRow(other, victim);
        QList<int> all = ids.values();
        all << otherYear;
        // Every year row, including the other organisation's, gets one row in each dependent
        // table, so the counts show exactly what the delete removed.
        for (int id : all) {
            // The 2TP names are quoted because SQL identifiers may not start with a digit
            // unquoted.
            for (const char *table : {"\"2TP\"", "\"2TP_QUARTERS\"", "OBJECTSNV"})
                w.files.run(TDM::kWorkFile,
                            QStringLiteral("insert into %1 (ID_YEAR) values (?)").arg(QLatin1String(table)), {id});
        }
        w.start();
        w.choose(org);
        TFormDeleteYear &dlg = *w.deleteYear;
        // The delete dialog is driven without being opened; its delete button is enabled once a
        // year is highlighted.
        highlight(dlg.DBLookupListYears, ids[victim]);
        QVERIFY(dlg.sB_delete->isEnabled());
        // No answer is queued, yet the OK/Cancel question below still ends in deletion.
        dlg.sB_delete->click();

        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown.at(0).text, QStringLiteral("Удалить данные выбранного года?"));
        QCOMPARE(w.messages.shown.at(0).buttons, MsgButtons::OkCancel);
        QVERIFY(w.value(QStringLiteral("select count(*) from Years where \"_ID_YEAR\"=?"), {ids[victim]}).toInt() == 0);
        // Rows of the victim go while the other organisation's stay. Each table's total drops from
        // years.size()+1 to years.size().
        for (const char *table : {"\"2TP\"", "\"2TP_QUARTERS\"", "OBJECTSNV"}) {
            const QString count = QStringLiteral("select count(*) from %1 where ID_YEAR=?").arg(QLatin1String(table));
            QCOMPARE(w.value(count, {ids[victim]}).toInt(), 0);
            QCOMPARE(w.value(count, {otherYear}).toInt(), 1);
            QCOMPARE(w.value(QStringLiteral("select count(*) from %1").arg(QLatin1String(table))).toInt(),
                     int(years.size()));
        }
        QCOMPARE(w.statusMessage->text(), QStringLiteral("Год удален"));
        // The delete button is disabled again, because no year is highlighted after the delete.
        QVERIFY(!dlg.sB_delete->isEnabled());
        if (expected.isEmpty()) {
            QCOMPARE(w.ctx().yearId, -1);
            QVERIFY(!w.DBNumberEditEhNumber->isEnabled());
            QVERIFY(!w.b_delYear->isEnabled());
        } else {
            QCOMPARE(w.ctx().yearText, expected);
            QCOMPARE(w.sL_currentYear->text(), expected);
            QCOMPARE(w.dm->DataSetOrgYears.currentRow(), 0);
            QVERIFY(w.DBNumberEditEhNumber->isEnabled());
        }
    }

    void deleteIsCancelledOrUndoneAsAWhole_data()
    {
        QTest::addColumn<bool>("failing");
        // The delete is stopped either by Cancel on the question or by a database failure.
        QTest::newRow("cancel on the question") << false;
        QTest::newRow("last statement fails") << true;
    }
    void deleteIsCancelledOrUndoneAsAWhole()
    {
        QFETCH(bool, failing);
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        const int year = w.addYearRow(org, 2020);
        w.files.run(TDM::kWorkFile, QStringLiteral("insert into \"2TP\" (ID_YEAR) values (?)"), {year});
        w.files.run(TDM::kWorkFile, QStringLiteral("insert into \"2TP_QUARTERS\" (ID_YEAR) values (?)"), {year});
        // A before-delete trigger on YEARS raises an exception. The dependent rows deleted before
        // it must then be restored together with it.
        if (failing) {
            w.files.run(TDM::kWorkFile, QStringLiteral("create exception E_KEEP 'год не удаляется'"));
            w.files.run(TDM::kWorkFile, QStringLiteral("create trigger YEARS_BD for YEARS active before delete position 0 "
                                                       "as begin exception E_KEEP; end"));
        } else {
            // In the cancel run the question is answered Cancel, so nothing is attempted.
            w.messages.answers << MsgAnswer::Cancel;
        }
        w.start();
        w.choose(org);
        TFormDeleteYear &dlg = *w.deleteYear;
        // setKey chooses the year without a highlight, and deleteChosenYear is called directly.
        dlg.DBLookupListYears->setKey(year);
        if (failing)
            QVERIFY_THROWS_EXCEPTION(DbError, w.years().deleteChosenYear());
        else
            w.years().deleteChosenYear();
        // In both runs every row remains and the current year is unchanged.
        QCOMPARE(w.value(QStringLiteral("select count(*) from Years")).toInt(), 1);
        QCOMPARE(w.value(QStringLiteral("select count(*) from \"2TP\"")).toInt(), 1);
        QCOMPARE(w.value(QStringLiteral("select count(*) from \"2TP_QUARTERS\"")).toInt(), 1);
        QCOMPARE(w.ctx().yearId, year);
    }

    void chooseDialogMovesTheCurrentYearOrPutsItBack_data()
    {
        QTest::addColumn<bool>("choose");
        // The choose dialog is closed by either of its two buttons.
        QTest::newRow("Выбрать") << true;
        QTest::newRow("Закрыть") << false;
    }
    void chooseDialogMovesTheCurrentYearOrPutsItBack()
    {
        QFETCH(bool, choose);
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        const int early = w.addYearRow(org, 2019);
        const int late = w.addYearRow(org, 2020);
        // Each year's burial number becomes year minus 2000 (19 and 20) and its address the year
        // text, so displayed values show which row the dataset points at.
        w.files.run(TDM::kWorkFile, QStringLiteral("update Years set NUMBEROFBURIALOBJECTS=\"YEAR\" - 2000, ADDRESS=\"YEAR\""));
        w.start();
        w.choose(org);
        QCOMPARE(w.DBNumberEditEhNumber->value(), 20.0);
        bool sawDialog = false;
        onNextModal([&](QWidget *modal) {
            TFormChooseYear *dlg = w.chooseYear.get();
            sawDialog = modal == dlg;
            // The dialog opens on the current, later year; highlighting the earlier one moves the
            // dataset cursor at once.
            QCOMPARE(dlg->DBLookupListYears->key().toInt(), late);
            highlight(dlg->DBLookupListYears, early);
            // The burial fields follow the list's cursor while the dialog is open.
            QCOMPARE(w.DBNumberEditEhNumber->value(), 19.0);
            (choose ? dlg->sB_choose : dlg->sB_cancel)->click();
        });
        w.years().chooseYear();
        QVERIFY(sawDialog);
        // Either button hides the dialog.
        QVERIFY(!w.chooseYear->isVisible());
        // Choosing keeps the highlighted year, while closing puts back the year that was current
        // before opening, in the context, the dataset and the displayed fields alike.
        const int expected = choose ? early : late;
        QCOMPARE(w.ctx().yearId, expected);
        QCOMPARE(w.dm->DataSetOrgYears.currentKey().toInt(), expected);
        QCOMPARE(w.DBNumberEditEhNumber->value(), choose ? 19.0 : 20.0);
        QCOMPARE(w.years().yearPanel()->OrgYearAdrEdit->text(), choose ? QStringLiteral("2019") : QStringLiteral("2020"));
    }

    // Highlighting in the delete dialog moves the dataset cursor. Cancel must put it back to the
    // current year and delete nothing.
    void deleteDialogClosedPutsTheCursorBack()
    {
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        const int early = w.addYearRow(org, 2019);
        const int late = w.addYearRow(org, 2020);
        w.start();
        w.choose(org);
        onNextModal([&](QWidget *) {
            TFormDeleteYear *dlg = w.deleteYear.get();
            highlight(dlg->DBLookupListYears, early);
            QCOMPARE(w.dm->DataSetOrgYears.currentKey().toInt(), early);
            QVERIFY(dlg->sB_delete->isEnabled());
            dlg->sB_cancel->click();
        });
        w.years().deleteYear();
        QCOMPARE(w.dm->DataSetOrgYears.currentKey().toInt(), late);
        QCOMPARE(w.ctx().yearId, late);
        QCOMPARE(w.value(QStringLiteral("select count(*) from Years")).toInt(), 2);
    }

    // With one year the change button stays disabled, yet a press on the list panel or on the
    // list's viewport still opens the chooser. Each target gets its own callback, which cancels
    // the dialog.
    void pressOnTheYearsListOpensTheChooserEvenWithOneYear()
    {
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        w.addYearRow(org, 2020);
        w.start();
        w.choose(org);
        QVERIFY(!w.sB_changeYear->isEnabled());
        for (QWidget *target : {w.years().yearsListPanel(), w.years().yearsList()->viewport()}) {
            int rows = -1;
            onNextModal([&](QWidget *modal) {
                QCOMPARE(modal, static_cast<QWidget *>(w.chooseYear.get()));
                rows = w.chooseYear->DBLookupListYears->model()->rowCount();
                w.chooseYear->sB_cancel->click();
            });
            // The press lands at (5,5), inside the target widget.
            QTest::mousePress(target, Qt::LeftButton, {}, QPoint(5, 5));
            QCOMPARE(rows, 1);
        }
    }

    void burialFieldsSaveOnLeavingAndMarkTooManyNonStandard()
    {
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Первая"));
        const int year = w.addYearRow(org, 2020);
        w.start();
        w.choose(org);
        QDoubleSpinBox *number = w.DBNumberEditEhNumber;
        QDoubleSpinBox *notStd = w.DBNumberEditEhNumberNotStandart;
        number->setValue(3);
        // setValue does not emit editingFinished, so the signal is emitted by hand to trigger the
        // save.
        emit number->editingFinished();
        notStd->setValue(5);
        // Five non-standard objects against three in all set the required property as soon as the
        // value changes, before any save.
        QVERIFY(notStd->property("required").toBool());
        emit notStd->editingFinished();
        const QString read = QStringLiteral("select %1 from Years where \"_ID_YEAR\"=?");
        QCOMPARE(w.value(read.arg(QStringLiteral("NUMBEROFBURIALOBJECTS")), {year}).toDouble(), 3.0);
        QCOMPARE(w.value(read.arg(QStringLiteral("NUMBEROFBURIALOBJECTSNOTSTD")), {year}).toDouble(), 5.0);
        // A field that was never edited stays NULL in the database.
        QVERIFY(w.value(read.arg(QStringLiteral("AREAOFBURIALOBJETS")), {year}).isNull()); // untouched stays NULL
        QVERIFY(notStd->property("required").toBool());

        // Leaving a field without typing writes nothing.
        w.db().exec(QStringLiteral("update Years set NUMBEROFBURIALOBJECTS=7"));
        // The database value 7 was written behind the widget. Emitting the signal again with no
        // new value must leave it untouched.
        emit number->editingFinished();
        QCOMPARE(w.value(read.arg(QStringLiteral("NUMBEROFBURIALOBJECTS")), {year}).toDouble(), 7.0);

        // Raising the total to 9, above the five non-standard, clears required, and the dataset
        // holds the new value.
        number->setValue(9);
        emit number->editingFinished();
        QVERIFY(!notStd->property("required").toBool());
        QCOMPARE(w.dm->DataSetOrgYears.value(QStringLiteral("NUMBEROFBURIALOBJECTS")).toDouble(), 9.0);
    }
};

// QTEST_MAIN creates the application and runs every slot; the moc include supplies the Q_OBJECT
// code for the class in this file.
QTEST_MAIN(TestYears)

#include "tst_years.moc"
