// FKKO codes as people read them, and what a search text asks for.
#include "tables/core/fkkocode.h"

#include <QtTest>

using namespace norva;

class TestFkkoCode : public QObject
{
    Q_OBJECT

private slots:
    void groupedAsPrinted_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("shown");
        // The 11 digits are split into groups of 1, 2, 3, 2, 2 and 1 with single spaces, so
        // "41121191404" reads as "4 11 211 91 40 4".
        QTest::newRow("waste") << "41121191404" << "4 11 211 91 40 4";
        QTest::newRow("heading") << "10000000000" << "1 00 000 00 00 0";
        // Anything but 11 digits is shown as stored.
        QTest::newRow("empty") << "" << "";
        QTest::newRow("short") << "12345671" << "12345671";
        QTest::newRow("long") << "411211914040" << "411211914040";
        QTest::newRow("not digits") << "4112119140X" << "4112119140X";
        // A grouped code is 16 characters rather than 11 digits, so it comes back unchanged and is
        // never grouped a second time.
        QTest::newRow("already grouped") << "4 11 211 91 40 4" << "4 11 211 91 40 4";
    }
    void groupedAsPrinted()
    {
        QFETCH(QString, stored);
        QFETCH(QString, shown);
        QCOMPARE(groupedFkkoCode(stored), shown);
    }

    void searchTexts_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("digits");
        QTest::addColumn<QStringList>("words");
        QTest::newRow("empty") << "" << "" << "" << QStringList();
        // Spaces inside and around the code are dropped, so " 4 11 109 " leaves only the digits
        // "411109". Empty input gives an empty code and no words.
        QTest::newRow("printed code") << " 4 11 109 " << "" << "411109" << QStringList();
        // No-break spaces, narrow no-break spaces and tabs count as separators too, and all of
        // them are removed.
        QTest::newRow("non-breaking and narrow spaces") << "4\u00A011\u202F109\t01" << "" << "41110901" << QStringList();
        // The name is split on runs of any whitespace, including no-break space and tab, and each
        // word keeps its case as typed.
        QTest::newRow("words") << "" << "  отходы\u00A0 МАСЛА\tмоторного " << ""
                               << QStringList{"отходы", "МАСЛА", "моторного"};
        // Ё and ё are folded to Е and е with case kept, and only the name is split into words.
        QTest::newRow("ё read as е") << "" << "Ёлочные щётки" << "" << QStringList{"Елочные", "щетки"};
    }
    void searchTexts()
    {
        QFETCH(QString, code);
        QFETCH(QString, name);
        QFETCH(QString, digits);
        QFETCH(QStringList, words);
        // fkkoSearch takes the code and the name separately and returns the cleaned digits in code
        // and the split name in words.
        const FkkoSearch search = fkkoSearch(code, name);
        QCOMPARE(search.code, digits);
        QCOMPARE(search.words, words);
    }
};

QTEST_GUILESS_MAIN(TestFkkoCode)
#include "tst_fkkocode.moc"
