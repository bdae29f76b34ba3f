#include "app/termination.h"
#include "app/program.h"
#include "app/mainribbon.h"
#include "app/tmf.h"
#include "orgs/core/orgrequisites.h"
#include "orgs/datefield.h"
#include "orgs/orgscontroller.h"
#include "orgs/orgpanel.h"
#include "orgs/tformchooseorg.h"
#include "orgs/tformokatopick.h"
#include "orgs/tformorg.h"
#include "store/orgrepository.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"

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
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

Q_DECLARE_METATYPE(norva::MsgAnswer)

namespace {

const QString kQuestionAll = QStringLiteral(
    "Обнаружены следующие ошибки:\n"
    "Поле {Краткое наименование}: не заполнено\n"
    "Поле {ИНН организации}: некорректное значение\n"
    "Поле {КПП организации}: некорректное значение\n"
    "Поле {Индекс}: не заполнено\n"
    "Поле {Адрес}: не заполнено\n"
    "Поле {Улица}: не заполнено\n"
    "\nСохранить изменения?");

const QString kQuestionKpp = QStringLiteral(
    "Обнаружены следующие ошибки:\n"
    "Поле {КПП организации}: некорректное значение\n"
    "\nСохранить изменения?");

/// One organisation (id 1) with hidden codes and an index, no registration date,
/// chosen in a whole program.
struct ChosenOrg
{
    DbFixture f;
    ScriptedMessenger messages;
    std::unique_ptr<Program> p;

    ChosenOrg()
    {
        f.createWork();
        f.createService();
        f.run(TDM::kWorkFile, QStringLiteral(
            "insert into Organizations (\"_ID_ORG\", NAME, ADDJ_INDEX, OKATO, OKONH, OKOGU, OKFS, OKOPF) "
            "values (1, 'Старое', 555, '45000', 'н1', 'г1', 'ф1', 'п1')"));
        p = std::make_unique<Program>(f.dir.path());
        // The real first showing: it opens the databases, then "Выбрать".
        QTimer::singleShot(0, p->chooseOrg.get(), [this] { p->chooseOrg->sBB_choose->click(); });
        p->mf->doFirstShow();
    }

    QSqlRecord stored()
    {
        QSqlQuery q = p->dm->ConnectionData.exec(
            QStringLiteral("select * from Organizations where \"_ID_ORG\" = 1"));
        return q.next() ? q.record() : QSqlRecord();
    }

    OrgPanel *panel() { return p->mf->findChild<OrgPanel *>(QStringLiteral("OrgPanel")); }
};

} // namespace

class TestOrgRequisites : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetTermination(); }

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

        const QVariant null(QMetaType(QMetaType::LongLong));
        QTest::newRow("complete, apostrophes kept")
            << "ООО 'Ромашка'" << "Ромашка" << "1234567894" << "123456789" << "000123"
            << "г. Орёл" << "ул. О'Хары, 1" << MsgAnswer::Yes << QStringList() << true << QVariant(123);
        QTest::newRow("every finding, No")
            << "Ромашка" << "  " << "123" << "" << "   " << " " << "" << MsgAnswer::No
            << QStringList{kQuestionAll} << false << QVariant(555);
        QTest::newRow("every finding, Yes")
            << "Ромашка" << "  " << "123" << "" << "   " << " " << "" << MsgAnswer::Yes
            << QStringList{kQuestionAll} << true << null;
        QTest::newRow("individual with a KPP")
            << "ИП Иванов" << "Иванов" << "123456789047" << "123456789" << "7"
            << "с. Ивановка" << "ул. Полевая" << MsgAnswer::Yes << QStringList{kQuestionKpp} << true << QVariant(7);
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
        TFormOrg dialog(*o.p->dm, 1, o.p->mf.get());
        dialog.fill(orgRequisitesFromRecord(o.stored()));
        OrgPanel *form = dialog.panel;
        form->OrgNameEdit->setText(name);
        form->OrgSNameEdit->setText(sname);
        form->OrgInnEdit->setText(inn);
        form->OrgKppEdit->setText(kpp);
        form->OrgIndexEdit->setText(index);
        form->OrgAdrEdit->setText(address);
        form->OrgStreetEdit->setText(street);
        dialog.show();
        o.messages.answers << answer;
        dialog.sb_apply->click();

        QCOMPARE(o.messages.texts(), messages);
        for (const Message &m : std::as_const(o.messages.shown)) {
            const bool refusal = m.text == kOrgNameMissing;
            QCOMPARE(m.caption, refusal ? QStringLiteral("Ошибка") : QStringLiteral("Сообщение"));
            QCOMPARE(m.icon, refusal ? MsgIcon::Error : MsgIcon::Warning);
            QCOMPARE(m.buttons, refusal ? MsgButtons::Ok : MsgButtons::YesNo);
        }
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
            form->OrgSizeEdit->setCurrentIndex(3);
            form->sCBIndivid->setChecked(true);
            form->EditOKPO->setText(QStringLiteral("12345678"));
            form->EditOKVED->setText(QStringLiteral("38.11"));
            if (chosenDate.isValid())
                emit form->sRegDate->calendar()->clicked(chosenDate);
            dialog->sb_apply->click();
        });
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
        QCOMPARE(r.value(QStringLiteral("SEP_DIV")).toInt(), 0);
        QCOMPARE(r.value(QStringLiteral("REG_DATE")).isNull(), !chosenDate.isValid());
        QCOMPARE(r.value(QStringLiteral("REG_DATE")).toDate(), chosenDate);
        QCOMPARE(r.value(QStringLiteral("OKPO")).toString(), QStringLiteral("12345678"));
        QCOMPARE(r.value(QStringLiteral("OKVED")).toString(), QStringLiteral("38.11"));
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
        QVERIFY(!shown->infoGroup->isEnabled());
        QCOMPARE(o.p->mf->windowTitle(), QStringLiteral("Norvalink Форма 2-ТП (отходы) - [") + name + QLatin1Char(']'));
        QCOMPARE(o.p->mf->statusText(), QStringLiteral("Данные организации изменены"));
    }

    void editOrgWithoutOrganisationWarns()
    {
        DbFixture f;
        f.createWork();
        f.createService();
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        p.mf->ribbon()->button(Command::EditOrg)->click();
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Не выбрана организация.")});
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Warning);
    }

    void fieldsTakeOnlyWhatTheyAllow_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("INN: digits, 12") << "OrgInnEdit" << "12a3456789012345" << "123456789012";
        QTest::newRow("KPP: digits, 9") << "OrgKppEdit" << "1234 567890" << "123456789";
        QTest::newRow("index: digits, 6") << "OrgIndexEdit" << "60-30001" << "603000";
        QTest::newRow("OKPO: digits") << "EditOKPO" << "0012x345" << "0012345";
        QTest::newRow("OKATO: no typing") << "EditOKATO" << "45" << "";
        QTest::newRow("OKVED: free text") << "EditOKVED" << "38.11 x" << "38.11 x";
    }
    void fieldsTakeOnlyWhatTheyAllow()
    {
        QFETCH(QString, field);
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        TDM dm;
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
        QWheelEvent wheel(QPointF(5, 5), size->mapToGlobal(QPointF(5, 5)), QPoint(), QPoint(0, -120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(size, &wheel);
        QCOMPARE(size->currentIndex(), 2);

        // No service database here: the picker reports the error and stays
        // open until closed; the field keeps its code.
        dialog.panel->EditOKATO->setText(QStringLiteral("45000"));
        bool picked = false;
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

int main(int argc, char **argv)
{
    norva::Application app(argc, argv);
    TestOrgRequisites test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_orgrequisites.moc"
