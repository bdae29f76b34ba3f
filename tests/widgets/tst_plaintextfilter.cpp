// Control characters are refused in line edits, typed or pasted, and a
// field's own validator still judges the rest.
#include "widgets/plaintextfilter.h"

#include <QApplication>
#include <QClipboard>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QtTest>

using namespace norva;

class TestPlainTextFilter : public QObject
{
    Q_OBJECT

private slots:
    void controlCharactersAreRefused_data()
    {
        QTest::addColumn<bool>("digitsOnly");
        QTest::addColumn<QString>("pasted");
        QTest::addColumn<QString>("result");

        QTest::newRow("plain text") << false << QStringLiteral("ООО «Альфа» <&>") << QStringLiteral("ООО «Альфа» <&>");
        // A single control character refuses the whole pasted text, so the field stays empty
        // instead of receiving the text with the character removed.
        QTest::newRow("SOH inside") << false << QStringLiteral("4051\x01" "2202605") << QString();
        QTest::newRow("tab") << false << QStringLiteral("a\tb") << QString();
        QTest::newRow("line break") << false << QStringLiteral("a\nb") << QString();
        // U+0085 is a C1 control, so the refusal covers more than the ASCII control range.
        QTest::newRow("C1 control") << false << QStringLiteral("a") + QChar(0x85) << QString();
        // A character outside the BMP is stored as a surrogate pair, and it must be kept rather
        // than taken for a control.
        QTest::newRow("non-BMP kept") << false << QString::fromUcs4(U"x\U0001F600") << QString::fromUcs4(U"x\U0001F600");
        QTest::newRow("digits field, digits") << true << QStringLiteral("123") << QStringLiteral("123");
        // Text without controls is still refused when the field's own validator rejects it, so
        // both checks apply.
        QTest::newRow("digits field, letters") << true << QStringLiteral("12a") << QString();
        QTest::newRow("digits field, control") << true << QStringLiteral("12\x01") << QString();
    }

    void controlCharactersAreRefused()
    {
        QFETCH(bool, digitsOnly);
        QFETCH(QString, pasted);
        QFETCH(QString, result);

        QWidget form;
        auto *edit = new QLineEdit(&form);
        if (digitsOnly)
            edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), edit));
        // The filter is applied to the parent form and must reach the line edit, which was created
        // as its child before the call.
        refuseControlCharactersBelow(&form);
        refuseControlCharactersBelow(&form); // a second call changes nothing

        QApplication::clipboard()->setText(pasted);
        edit->paste();
        QCOMPARE(edit->text(), result);
        // Clearing first lets the insert path be checked from an empty field, separately from the
        // paste.
        edit->clear();
        edit->insert(pasted);
        QCOMPARE(edit->text(), result);
    }

    void typedControlCharacterIsRefused()
    {
        QLineEdit edit;
        // Here the filter is applied to the edit itself rather than to a parent.
        refuseControlCharacters(&edit);
        QTest::keyClicks(&edit, QStringLiteral("ab"));
        // Tab, SOH and Escape are sent with the control as the key's text. None of them may land,
        // while the letters typed before and after them do.
        for (const QString &control : {QStringLiteral("\t"), QStringLiteral("\x01"), QStringLiteral("\x1b")})
            QTest::sendKeyEvent(QTest::Click, &edit, Qt::Key_unknown, control, Qt::NoModifier);
        QTest::keyClicks(&edit, QStringLiteral("c"));
        QCOMPARE(edit.text(), QStringLiteral("abc"));
    }
};

QTEST_MAIN(TestPlainTextFilter)
#include "tst_plaintextfilter.moc"
