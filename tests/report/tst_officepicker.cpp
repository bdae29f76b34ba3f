// The supervisory-office picker: its list and its refusal of an empty choice.
#include "report/core/supervisoryoffice.h"
#include "report/tformchooserpn.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"

#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace norva;
using norva::test::ScriptedMessenger;
using norva::test::onNextModal;

class TestOfficePicker : public QObject
{
    Q_OBJECT

private slots:
    void officePickerSortsAndPreselectsIgnoringCase()
    {
        SupervisoryOfficeDirectory offices;
        TFormChooseRpn picker(offices);
        QCOMPARE(picker.windowTitle(), QStringLiteral("Орган Росприроднадзора"));
        QStringList names;
        for (int i = 0; i < picker.sLBRpn->count(); ++i)
            names << picker.sLBRpn->item(i)->text();
        QCOMPARE(names.size(), 92);
        for (int i = 1; i < names.size(); ++i)
            QVERIFY2(names.at(i - 1).compare(names.at(i), Qt::CaseInsensitive) <= 0, qPrintable(names.at(i)));
        const int spb = names.indexOf(QStringLiteral("УРПН по г. Санкт-Петербургу"));
        QCOMPARE(names.at(spb - 1), QStringLiteral("УРПН по Воронежской области"));
        QCOMPARE(names.at(spb + 1), QStringLiteral("УРПН по Еврейской автономной области"));

        picker.preselect(QStringLiteral("урпн по амурской области"));
        QCOMPARE(picker.selectedShortName(), QStringLiteral("УРПН по Амурской области"));
    }

    void officePickerRefusesAnEmptySelection_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("unknown") << "УРПН по Луне";
    }

    void officePickerRefusesAnEmptySelection()
    {
        QFETCH(QString, text);
        ScriptedMessenger messages;
        SupervisoryOfficeDirectory offices;
        TFormChooseRpn picker(offices);
        bool stillOpen = false;
        onNextModal([&](QWidget *) {
            QCOMPARE(picker.selectedShortName(), QString());
            picker.sb_apply->click();
            stillOpen = picker.isVisible();
            picker.sLBRpn->setCurrentRow(3);
            picker.sb_apply->click();
        });
        QVERIFY(picker.chooseOffice(text));
        QVERIFY(stillOpen);
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Ни один элемент не выбран.")});
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Error);
        QCOMPARE(picker.selectedShortName(), picker.sLBRpn->item(3)->text());
    }
};

QTEST_MAIN(TestOfficePicker)
#include "tst_officepicker.moc"
