// The supervisory-office picker: its list, its search, its warning of an
// office that no longer acts and its refusal of an empty choice.
#include "report/core/supervisoryoffice.h"
#include "report/tformchooserpn.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

using namespace norva;
using norva::test::ScriptedMessenger;
using norva::test::onNextModal;

// Each slot builds its own directory and picker, so no selection or search text carries over from
// one slot to the next.
class TestOfficePicker : public QObject
{
    Q_OBJECT

private slots:
    void officePickerSortsMarksAndPreselectsIgnoringCase()
    {
        SupervisoryOfficeDirectory offices;
        TFormChooseRpn picker(offices);
        QCOMPARE(picker.windowTitle(), QStringLiteral("Орган Росприроднадзора"));
        QStringList names;
        int marked = 0;
        // Selecting each row in turn reads its short name back through selectedShortName. The
        // displayed text can then be checked against the directory's active flag: only inactive
        // offices carry the " (не действует)" suffix.
        for (int i = 0; i < picker.sLBRpn->count(); ++i) {
            const QString text = picker.sLBRpn->item(i)->text();
            picker.sLBRpn->setCurrentRow(i);
            names << picker.selectedShortName();
            const bool active = offices.isActive(offices.findByShortName(names.last()));
            QCOMPARE(text, active ? names.last() : names.last() + QStringLiteral(" (не действует)"));
            marked += active ? 0 : 1;
        }
        // These counts are tied to the directory's data, 92 offices of which 11 are inactive, and
        // change with it.
        QCOMPARE(names.size(), 92);
        QCOMPARE(marked, 11);
        // Each name is compared with the one before it, so a single pass proves the whole list is
        // in case-insensitive order.
        for (int i = 1; i < names.size(); ++i)
            QVERIFY2(names.at(i - 1).compare(names.at(i), Qt::CaseInsensitive) <= 0, qPrintable(names.at(i)));
        // The lowercase "г." sorts as Г, between В and Е. This shows the order uses the full name
        // with case ignored.
        const int spb = names.indexOf(QStringLiteral("УРПН по г. Санкт-Петербургу"));
        QCOMPARE(names.at(spb - 1), QStringLiteral("УРПН по Воронежской области"));
        QCOMPARE(names.at(spb + 1), QStringLiteral("УРПН по Еврейской автономной области"));
        QCOMPARE(picker.sLBRpn->item(spb)->text(), QStringLiteral("УРПН по г. Санкт-Петербургу (не действует)"));

        // preselect matches regardless of case but selects the stored spelling, and it works for
        // an inactive office too.
        picker.preselect(QStringLiteral("урпн по амурской области"));
        QCOMPARE(picker.selectedShortName(), QStringLiteral("УРПН по Амурской области"));
        picker.preselect(QStringLiteral("УРПН по г. Санкт-Петербургу"));
        QCOMPARE(picker.selectedShortName(), QStringLiteral("УРПН по г. Санкт-Петербургу"));
    }

    // Every word of the search, in any order and case; a selected office the
    // search hides is no longer chosen.
    void officePickerSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("shown");
        const QString amur = QStringLiteral("УРПН по Амурской области");
        QTest::newRow("a word") << QStringLiteral("амурск") << QStringList{amur};
        QTest::newRow("words in another order") << QStringLiteral("ОБЛАСТИ  амурской") << QStringList{amur};
        QTest::newRow("an inactive office")
            << QStringLiteral("петербург") << QStringList{QStringLiteral("УРПН по г. Санкт-Петербургу")};
        QTest::newRow("several") << QStringLiteral("ненецк")
                                 << QStringList{QStringLiteral("УРПН по Ненецкому АО"),
                                                QStringLiteral("УРПН по Таймырскому (Долгано-Ненецкому) автономному округу"),
                                                QStringLiteral("УРПН по Ямало-Ненецкому автономному округу")};
        QTest::newRow("nothing") << QStringLiteral("луна") << QStringList();
    }

    void officePickerSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, shown);
        ScriptedMessenger messages;
        SupervisoryOfficeDirectory offices;
        TFormChooseRpn picker(offices);
        // The picker is shown so that isVisible on notFound, and on the picker itself after Apply,
        // reports real visibility.
        picker.show();
        picker.preselect(QStringLiteral("УРПН по Амурской области"));
        // Setting the text alone filters the list; no button is pressed.
        picker.EditSearch->setText(search);
        QStringList visible;
        for (int i = 0; i < picker.sLBRpn->count(); ++i) {
            if (!picker.sLBRpn->item(i)->isHidden())
                visible << picker.sLBRpn->item(i)->data(Qt::UserRole).toString();
        }
        QCOMPARE(visible, shown);
        QCOMPARE(picker.notFound->isVisible(), shown.isEmpty());
        // When the search hides the preselected office, the selection is cleared. Apply then shows
        // "Ни один элемент не выбран." and the picker stays open; when the office stays visible,
        // Apply closes it silently.
        const bool kept = shown.contains(QStringLiteral("УРПН по Амурской области"));
        QCOMPARE(picker.selectedShortName(), kept ? QStringLiteral("УРПН по Амурской области") : QString());
        picker.sb_apply->click();
        QCOMPARE(picker.isVisible(), !kept);
        QCOMPARE(messages.texts(), kept ? QStringList() : QStringList{QStringLiteral("Ни один элемент не выбран.")});

        // Clearing the search shows every row again and hides the not-found label.
        picker.EditSearch->clear();
        QCOMPARE(picker.notFound->isVisible(), false);
        for (int i = 0; i < picker.sLBRpn->count(); ++i)
            QVERIFY(!picker.sLBRpn->item(i)->isHidden());
    }

    // An office that no longer acts is taken, with the warning the packet would give later.
    void officePickerWarnsOfAnInactiveOffice_data()
    {
        QTest::addColumn<QString>("office");
        QTest::addColumn<bool>("warned");
        QTest::newRow("inactive") << QStringLiteral("УРПН по г. Санкт-Петербургу") << true;
        QTest::newRow("active") << QStringLiteral("УРПН по Амурской области") << false;
    }

    void officePickerWarnsOfAnInactiveOffice()
    {
        QFETCH(QString, office);
        QFETCH(bool, warned);
        ScriptedMessenger messages;
        SupervisoryOfficeDirectory offices;
        TFormChooseRpn picker(offices);
        // chooseOffice runs the picker modally and returns only when it closes, so the Apply click
        // has to be queued before the call.
        onNextModal([&](QWidget *) { picker.sb_apply->click(); });
        QVERIFY(picker.chooseOffice(office));
        QCOMPARE(picker.selectedShortName(), office);
        // Only an inactive office yields a message, and that message is a warning. The choice is
        // still returned as selected.
        QCOMPARE(messages.shown.size(), warned ? 1 : 0);
        if (warned) {
            const Message &m = messages.shown.at(0);
            QCOMPARE(m.caption, QStringLiteral("Внимание"));
            QCOMPARE(m.icon, MsgIcon::Warning);
            QCOMPARE(m.text, QStringLiteral("Указанный орган Росприроднадзора не действует!\nДля передачи отчета через "
                                            "портал приема отчетности выберите действующий орган Росприроднадзора."));
        }
    }

    void officePickerRefusesAnEmptySelection_data()
    {
        QTest::addColumn<QString>("text");
        // Neither an empty nor an unknown name matches any office, so the picker opens with
        // nothing selected.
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
        // Inside the modal run, Apply with no selection must leave the dialog open. Choosing row 3
        // then lets the second Apply close it and end chooseOffice.
        onNextModal([&](QWidget *) {
            QCOMPARE(picker.selectedShortName(), QString());
            picker.sb_apply->click();
            stillOpen = picker.isVisible();
            picker.sLBRpn->setCurrentRow(3);
            picker.sb_apply->click();
        });
        QVERIFY(picker.chooseOffice(text));
        QVERIFY(stillOpen);
        // Only the first Apply produced a message: one error box with the caption "Ошибка".
        QCOMPARE(messages.texts(), QStringList{QStringLiteral("Ни один элемент не выбран.")});
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Ошибка"));
        QCOMPARE(messages.shown.at(0).icon, MsgIcon::Error);
        // Equality with the displayed text holds only while row 3 is an active office, whose text
        // has no suffix.
        QCOMPARE(picker.selectedShortName(), picker.sLBRpn->item(3)->text());
    }
};

QTEST_MAIN(TestOfficePicker)
#include "tst_officepicker.moc"
