/*
 * Tests the organisation requisites dialog against a real work database and a scripted message
 * box. In the main case, ChosenOrg inserts organisation 1 and chooses it, the dialog is filled
 * from the stored row, seven fields are retyped and "apply" is clicked. The test then compares the
 * shown messages, the dialog's result and the row read back. The other cases cover the buttons
 * that display and edit panels show, the characters each line edit keeps, the size list under the
 * wheel, and the OKATO picker opened without a service database.
 */
#include "orgs/core/orgrequisites.h"
#include "orgs/datefield.h"
#include "orgs/orgscontroller.h"
#include "orgs/orgpanel.h"
#include "orgs/tformchooseorg.h"
#include "orgs/tformokatopick.h"
#include "orgs/tformorg.h"
#include "store/orgrepository.h"
#include "store/tdm.h"
#include "support/orgsworld.h"

#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QToolButton>
#include <QWheelEvent>
#include <QtTest>

using namespace norva;
using norva::test::OrgsWorld;
using norva::test::ScriptedMessenger;

// Registering MsgAnswer lets a QTest data column carry the answer that the scripted messenger
// gives to the save question.
Q_DECLARE_METATYPE(norva::MsgAnswer)

namespace {

// The full question for a form that fails every check. The "every finding" rows compare the shown
// text with it exactly, so any change in wording, field order or the closing question breaks them.
const QString kQuestionAll = QStringLiteral(
    "Обнаружены следующие ошибки:\n"
    "Поле {Краткое наименование}: не заполнено\n"
    "Поле {ИНН организации}: некорректное значение\n"
    "Поле {КПП организации}: некорректное значение\n"
    "Поле {Индекс}: не заполнено\n"
    "Поле {Адрес}: не заполнено\n"
    "Поле {Улица}: не заполнено\n"
    "\nСохранить изменения?");

// The question when only the KPP fails, expected for a twelve-digit INN that comes with a KPP.
const QString kQuestionKpp = QStringLiteral(
    "Обнаружены следующие ошибки:\n"
    "Поле {КПП организации}: некорректное значение\n"
    "\nСохранить изменения?");

/// One organisation (id 1) with hidden codes and an index, no registration date,
/// chosen in the organisation manager.
struct ChosenOrg : OrgsWorld
{
    // The row starts with ADDJ_INDEX 555 and NAME "Старое", so a refused or declined apply can be
    // seen to leave both as they were.
    ChosenOrg()
    {
        files.run(TDM::kWorkFile, QStringLiteral(
            "insert into Organizations (\"_ID_ORG\", NAME, ADDJ_INDEX, OKATO, OKONH, OKOGU, OKFS, OKOPF) "
            "values (1, 'Старое', 555, '45000', 'н1', 'г1', 'ф1', 'п1')"));
        start();
        chooseOrg->sBB_choose->click();
    }

    // Reads organisation 1 straight through the work connection, not through the dialog. When the
    // row is missing it returns an empty record, and every value() comparison then fails instead
    // of crashing.
    QSqlRecord stored()
    {
        QSqlQuery q = dm->ConnectionData.exec(
            QStringLiteral("select * from Organizations where \"_ID_ORG\" = 1"));
        return q.next() ? q.record() : QSqlRecord();
    }
};

} // namespace

class TestOrgRequisites : public QObject
{
    Q_OBJECT

private slots:
    // Both panels are built on their own, without a database, to check the two buttons that only
    // editing can use.
    void displayPanelShowsNoButtonsThatDoNothing()
    {
        OrgPanel display(OrgPanel::Mode::Display);
        QVERIFY(display.EditOKATOButton->isHidden());
        QVERIFY(display.sRegDate->dropButton()->isHidden());
        OrgPanel edit(OrgPanel::Mode::Edit);
        QVERIFY(!edit.EditOKATOButton->isHidden());
        QVERIFY(!edit.sRegDate->dropButton()->isHidden());
    }

    // Columns: the seven texts typed, the queued answer, the exact message texts expected, whether
    // the row is written, and the ADDJ_INDEX read back afterwards.
    void applyChecksAsksAndSaves_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("sname");
        QTest::addColumn<QString>("inn");
        QTest::addColumn<QString>("kpp");
        QTest::addColumn<QString>("index");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("street");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<bool>("written");
        QTest::addColumn<QVariant>("storedIndex");

        // A null LongLong variant, so that it compares equal to the NULL ADDJ_INDEX that the
        // record returns once a blank index has been saved.
        const QVariant null(QMetaType(QMetaType::LongLong));
        // Apostrophes in the name and street must reach the row unchanged. The index typed as
        // "000123" reads back as the number 123.
        QTest::newRow("complete, apostrophes kept")
            << "ООО 'Ромашка'" << "Ромашка" << "1234567894" << "123456789" << "000123"
            << "г. Орёл" << "ул. О'Хары, 1" << MsgAnswer::Yes << QStringList() << true << QVariant(123);
        // A blank short name, a three-digit INN, an empty KPP and a blank index, address and
        // street give the six findings of kQuestionAll. Answering No leaves the row with index
        // 555.
        QTest::newRow("every finding, No")
            << "Ромашка" << "  " << "123" << "" << "   " << " " << "" << MsgAnswer::No
            << QStringList{kQuestionAll} << false << QVariant(555);
        QTest::newRow("every finding, Yes")
            << "Ромашка" << "  " << "123" << "" << "   " << " " << "" << MsgAnswer::Yes
            << QStringList{kQuestionAll} << true << null;
        QTest::newRow("individual with a KPP")
            << "ИП Иванов" << "Иванов" << "123456789047" << "123456789" << "7"
            << "с. Ивановка" << "ул. Полевая" << MsgAnswer::Yes << QStringList{kQuestionKpp} << true << QVariant(7);
        // A blank name is refused with kOrgNameMissing instead of the question, even though Yes is
        // queued, and nothing is written.
        QTest::newRow("blank name refused")
            << "   " << "Ромашка" << "1234567894" << "123456789" << "1"
            << "г. Орёл" << "ул. Ленина" << MsgAnswer::Yes << QStringList{kOrgNameMissing} << false << QVariant(555);
    }
    void applyChecksAsksAndSaves()
    {
        QFETCH(QString, name);
        QFETCH(QString, sname);
        QFETCH(QString, inn);
        QFETCH(QString, kpp);
        QFETCH(QString, index);
        QFETCH(QString, address);
        QFETCH(QString, street);
        QFETCH(MsgAnswer, answer);
        QFETCH(QStringList, messages);
        QFETCH(bool, written);
        QFETCH(QVariant, storedIndex);

        ChosenOrg o;
        TFormOrg dialog(*o.dm, 1, o.window.get());
        // Filling from the stored record first means only the seven retyped fields differ from
        // what is stored.
        dialog.fill(orgRequisitesFromRecord(o.stored()));
        OrgPanel *form = dialog.panel;
        form->OrgNameEdit->setText(name);
        form->OrgSNameEdit->setText(sname);
        form->OrgInnEdit->setText(inn);
        form->OrgKppEdit->setText(kpp);
        form->OrgIndexEdit->setText(index);
        form->OrgAdrEdit->setText(address);
        form->OrgStreetEdit->setText(street);
        // The dialog is shown before apply, so isVisible afterwards tells whether apply closed it.
        dialog.show();
        o.messages.answers << answer;
        dialog.sb_apply->click();

        QCOMPARE(o.messages.texts(), messages);
        // A refusal is an error with Ok only; every other message is a warning asking Yes or No.
        for (const Message &m : std::as_const(o.messages.shown)) {
            const bool refusal = m.text == kOrgNameMissing;
            QCOMPARE(m.caption, refusal ? QStringLiteral("Ошибка") : QStringLiteral("Сообщение"));
            QCOMPARE(m.icon, refusal ? MsgIcon::Error : MsgIcon::Warning);
            QCOMPARE(m.buttons, refusal ? MsgButtons::Ok : MsgButtons::YesNo);
        }
        // A write closes the dialog as Accepted. A decline or refusal keeps it open, and the
        // result stays QDialog's default, Rejected.
        QCOMPARE(dialog.isVisible(), !written);
        QCOMPARE(dialog.result(), written ? int(QDialog::Accepted) : int(QDialog::Rejected));
        QCOMPARE(form->OrgNameEdit->text(), name); // input intact either way

        const QSqlRecord r = o.stored();
        QCOMPARE(r.value(QStringLiteral("ADDJ_INDEX")), storedIndex);
        if (!written) {
            QCOMPARE(r.value(QStringLiteral("NAME")).toString(), QStringLiteral("Старое"));
            return;
        }
        QCOMPARE(r.value(QStringLiteral("NAME")).toString(), name);
        QCOMPARE(r.value(QStringLiteral("SNAME")), QVariant(sname)); // blanks stored, not NULL
        QCOMPARE(r.value(QStringLiteral("INN")).toString(), inn);
        QCOMPARE(r.value(QStringLiteral("KPP")), QVariant(kpp));
        QCOMPARE(r.value(QStringLiteral("ADDRESS")).toString(), address);
        QCOMPARE(r.value(QStringLiteral("ADDJ_STREET")), QVariant(street));
        // An empty field is written as an empty text, not NULL.
        QVERIFY(!r.value(QStringLiteral("KPP")).isNull());
        QVERIFY(!r.value(QStringLiteral("ADDJ_STREET")).isNull());
    }

    // Without choosing an organisation after start(), Edit only warns. The caption says "Ошибка"
    // while the icon is a warning.
    void editOrgWithoutOrganisationWarns()
    {
        OrgsWorld w;
        w.start();
        ScriptedMessenger &messages = w.messages;
        w.sBB_Edit->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Не выбрана организация.")});
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Warning);
    }

    void fieldsTakeOnlyWhatTheyAllow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        // Letters are dropped and input stops at twelve digits: "12a3456789012345" keeps
        // "123456789012".
        QTest::newRow("INN: digits, 12") << "OrgInnEdit" << "12a3456789012345" << "123456789012";
        QTest::newRow("KPP: digits, 9") << "OrgKppEdit" << "1234 567890" << "123456789";
        // Letters are taken only at positions 5 and 6, in capitals.
        QTest::newRow("KPP: letters 5-6 as capitals") << "OrgKppEdit" << "7707ab001" << "7707AB001";
        // Trace: "a" is dropped, "7707" fills positions 1 to 4, "0", "0" and "1" fill 5 to 7, "b"
        // is dropped at position 8, and "01" ends the nine characters.
        QTest::newRow("KPP: letters elsewhere") << "OrgKppEdit" << "a7707001b01" << "770700101";
        // The dash is dropped and "603000" fills the six places, so the last "1" is refused.
        QTest::newRow("index: digits, 6") << "OrgIndexEdit" << "60-30001" << "603000";
        QTest::newRow("OKPO: digits") << "EditOKPO" << "0012x345" << "0012345";
        // OKATO takes no typing at all; it is filled only through its picker.
        QTest::newRow("OKATO: no typing") << "EditOKATO" << "45" << "";
        QTest::newRow("OKVED: free text") << "EditOKVED" << "38.11 x" << "38.11 x";
    }
    void fieldsTakeOnlyWhatTheyAllow()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TDM dm;
        // Id -1 builds the dialog with no stored organisation. keyClicks sends real key events, so
        // the edit's input rules apply as they do for a user, unlike with setText.
        TFormOrg dialog(dm, -1);
        auto *edit = dialog.findChild<QLineEdit *>(field);
        QVERIFY(edit);
        QTest::keyClicks(edit, typed);
        QCOMPARE(edit->text(), kept);
    }

    void sizeListIgnoresTheWheelAndOkatoButtonOpensThePicker()
    {
        ScriptedMessenger messages;
        TDM dm;
        TFormOrg dialog(dm, -1);
        dialog.show();
        QComboBox *size = dialog.panel->OrgSizeEdit;
        size->setCurrentIndex(2);
        size->setFocus();
        // Vertical delta -120 is one notch down, sent to the focused list; the index must stay at
        // 2.
        QWheelEvent wheel(QPointF(5, 5), size->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(size, &wheel);
        QCOMPARE(size->currentIndex(), 2);

        // No service database here: the picker reports the error and stays
        // open until closed; the field keeps its code.
        dialog.panel->EditOKATO->setText(QStringLiteral("45000"));
        bool picked = false;
        // The picker stays open until closed, so this callback records that it appeared visible
        // and cancels it, which lets the button click return.
        norva::test::onNextModal([&](QWidget *modal) {
            auto *picker = qobject_cast<TFormOKATOPick *>(modal);
            picked = picker && picker->isVisible();
            if (picker)
                picker->sb_cancel->click();
        });
        dialog.panel->EditOKATOButton->click();
        QVERIFY(picked);
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Error);
        QCOMPARE(messages.shown.at(0).text, QStringLiteral("Нет соединения с базой данных."));
        QCOMPARE(dialog.panel->EditOKATO->text(), QStringLiteral("45000"));
        QVERIFY(dialog.isVisible());
    }
};

QTEST_MAIN(TestOrgRequisites)

#include "tst_orgrequisites.moc"
