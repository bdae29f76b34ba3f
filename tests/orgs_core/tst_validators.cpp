/*
 * Data-driven Qt tests of three validators: quoting text as an SQL string literal, checking an
 * INN, and checking a KPP against the INN it belongs to. Each check has a _data slot that builds a
 * table of named rows. QTest runs the matching test slot once per row, fetching columns by name
 * and comparing the validator's result with the expected column.
 */
#include "orgs/core/validators.h"

#include <QtTest>

using namespace norva;

class TestValidators : public QObject
{
    Q_OBJECT

private slots:
    void quoteSql_data();
    void quoteSql();
    void checkINN_data();
    void checkINN();
    void checkKPP_data();
    void checkKPP();
};

void TestValidators::quoteSql_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("literal");

    QTest::newRow("empty") << "" << "''";
    QTest::newRow("plain") << "ООО Альфа" << "'ООО Альфа'";
    // Every apostrophe is doubled, including ones already doubled, and the result is wrapped in
    // one more pair: "''" in the input becomes "''''" in the literal.
    QTest::newRow("apostrophes doubled") << "O'Neil ''x'" << "'O''Neil ''''x'''";
    QTest::newRow("only apostrophe") << "'" << "''''";
}

void TestValidators::quoteSql()
{
    QFETCH(QString, text);
    QFETCH(QString, literal);
    QCOMPARE(norva::quoteSql(text), literal);
}

void TestValidators::checkINN_data()
{
    QTest::addColumn<QString>("inn");
    QTest::addColumn<bool>("valid");

    // These two rows differ only in the last digit, so they pin it as a check over the first nine.
    QTest::newRow("10 valid") << "1234567894" << true;
    QTest::newRow("10 wrong check digit") << "1234567895" << false;
    // The row's name says the remainder is 10, and a final digit of 0 is expected to pass in that
    // case.
    QTest::newRow("10 sum mod 11 is 10") << "0000000040" << true;
    QTest::newRow("10 zeros") << "0000000000" << true;
    QTest::newRow("12 valid") << "123456789047" << true;
    // A 12-digit INN has two check positions; changing either the 11th or the 12th digit alone
    // must make it invalid.
    QTest::newRow("12 wrong 11th") << "123456789057" << false;
    QTest::newRow("12 wrong 12th") << "123456789048" << false;
    QTest::newRow("12 zeros") << "000000000000" << true;
    QTest::newRow("11 digits") << "12345678904" << false;
    QTest::newRow("9 digits") << "123456789" << false;
    QTest::newRow("empty") << "" << false;
    // Input is not trimmed, so a leading space is enough to fail.
    QTest::newRow("untrimmed") << " 1234567894" << false;
    QTest::newRow("10 with letter") << "12345678A4" << false;
    QTest::newRow("10 letter as check") << "123456789A" << false;
    QTest::newRow("12 with letter") << "1234567890A7" << false;
    // The last character is a non-ASCII digit that QChar::isDigit would accept; it must still be
    // refused.
    QTest::newRow("12 non-ASCII digit") << QString::fromUtf8("12345678904٧") << false;
}

void TestValidators::checkINN()
{
    QFETCH(QString, inn);
    QFETCH(bool, valid);
    QCOMPARE(norva::checkINN(inn), valid);
}

void TestValidators::checkKPP_data()
{
    QTest::addColumn<QString>("kpp");
    QTest::addColumn<QString>("inn");
    QTest::addColumn<bool>("valid");

    // For a 10-digit INN the KPP must be 9 characters of digits. Positions 5 and 6 may also be
    // capital Latin letters, together or singly.
    QTest::newRow("org, 9 characters") << "770101001" << "1234567894" << true;
    QTest::newRow("org, empty") << "" << "1234567894" << false;
    QTest::newRow("org, 8 characters") << "77010100" << "1234567894" << false;
    QTest::newRow("org, letters in 5-6") << "7701AZ001" << "1234567894" << true;
    QTest::newRow("org, letter in 5 only") << "7701A1001" << "1234567894" << true;
    QTest::newRow("org, small letters") << "7701az001" << "1234567894" << false;
    QTest::newRow("org, letter outside 5-6") << "770101A01" << "1234567894" << false;
    // Cyrillic capitals that look like Latin ones are refused, as are the lowercase Latin letters
    // above.
    QTest::newRow("org, Cyrillic letter") << "7701АЗ001" << "1234567894" << false;
    // Strings that could act as path parts fail the character rules, because these values later
    // name folders.
    QTest::newRow("org, parent folders") << "../../../" << "1234567894" << false;
    QTest::newRow("org, rooted parent folders") << "/../../.." << "1234567894" << false;
    QTest::newRow("org, control character") << "77010100\x01" << "1234567894" << false;
    // Judged by length only; the INN's own validity does not matter.
    QTest::newRow("org, invalid INN") << "770101001" << "1234567895" << true;
    // A 12-digit INN accepts only an empty KPP.
    QTest::newRow("individual, empty") << "" << "123456789047" << true;
    QTest::newRow("individual, any KPP") << "770101001" << "123456789047" << false;
    // An INN that is neither 10 nor 12 characters long fails whatever the KPP.
    QTest::newRow("no INN") << "770101001" << "" << false;
    QTest::newRow("11-character INN") << "" << "12345678904" << false;
}

void TestValidators::checkKPP()
{
    QFETCH(QString, kpp);
    QFETCH(QString, inn);
    QFETCH(bool, valid);
    QCOMPARE(norva::checkKPP(kpp, inn), valid);
}

QTEST_GUILESS_MAIN(TestValidators)
#include "tst_validators.moc"
