/*
 * Checks the packet value helpers against fixed inputs and expected text. They cover MD5
 * identifiers, OKATO padding, booleans, dates, scale codes, number formatting and rounding,
 * address joining, OKVED list splitting, file and folder names, and Windows-1251 pass-through.
 * Most checks are data-driven: a _data slot adds named rows of inputs and expected results, and
 * the slot of the same name fetches each row and compares. std::optional<double> is registered as
 * a metatype so it can be a test column. One test compares cp1251CanHold with the platform's own
 * codec across the whole BMP.
 */
#include "report/core/packetvalues.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace norva;

// Without this declaration, QTest::addColumn and QFETCH cannot hold std::optional<double>.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// v wraps a plain double as a present value, and null is the empty optional. The rows use null to
// check that a missing number formats as zero.
std::optional<double> v(double x) { return x; }
const std::optional<double> null;
} // namespace

class TestPacketValues : public QObject
{
    Q_OBJECT

private slots:
    void md5Identifier_data();
    void md5Identifier();
    void simpleForms();
    void amount_data();
    void amount();
    void countAndArea_data();
    void countAndArea();
    void joinedAddress_data();
    void joinedAddress();
    void okvedList_data();
    void okvedList();
    void fileName_data();
    void fileName();
    void cp1251Pass();
    void cp1251MatchesCodec();
    void folderNames();
};

void TestPacketValues::md5Identifier_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("digest");

    // The expected digests are 32 lowercase hex characters. The third row puts a non-ASCII
    // character into the input.
    QTest::newRow("empty") << "" << "d41d8cd98f00b204e9800998ecf8427e";
    QTest::newRow("digits") << "1234567894" << "f66f4446648ae7ae56419eca43bf2b8a";
    QTest::newRow("non-ASCII as ?") << "й1" << "20ebaa4dbe2f8092be73c6c71d6148f9";
}

void TestPacketValues::md5Identifier()
{
    QFETCH(QString, text);
    QFETCH(QString, digest);
    QCOMPARE(norva::md5Identifier(text), digest);
}

void TestPacketValues::simpleForms()
{
    // okato11 keeps at most the first eight characters and appends "000". "4528656012345" becomes
    // "45286560" + "000", "45" becomes "45000", and an empty string becomes "000".
    QCOMPARE(okato11(QStringLiteral("45286560000")), QStringLiteral("45286560000"));
    QCOMPARE(okato11(QStringLiteral("4528656012345")), QStringLiteral("45286560000"));
    QCOMPARE(okato11(QStringLiteral("45")), QStringLiteral("45000"));
    QCOMPARE(okato11(QString()), QStringLiteral("000"));

    QCOMPARE(packetBoolean(true), QStringLiteral("true"));
    QCOMPARE(packetBoolean(false), QStringLiteral("false"));

    // Dates are written as dd.MM.yyyy, and an invalid date gives an empty string. Timestamp parts
    // are zero-padded, so 4:07:09 becomes "04:07:09".
    QCOMPARE(packetDate(QDate(2014, 3, 5)), QStringLiteral("05.03.2014"));
    QCOMPARE(packetDate(QDate()), QString());
    QCOMPARE(packetTimestamp(QDateTime(QDate(2014, 3, 5), QTime(4, 7, 9))),
             QStringLiteral("05.03.2014 04:07:09"));

    // Scale inputs 0..4 map to "0", "3", "4", "5" and "6". Input 0 keeps "0" and the others skip 1
    // and 2.
    const QStringList scale{orgScaleCode(0), orgScaleCode(1), orgScaleCode(2), orgScaleCode(3),
                            orgScaleCode(4)};
    QCOMPARE(scale, (QStringList{"0", "3", "4", "5", "6"}));
}

void TestPacketValues::amount_data()
{
    QTest::addColumn<std::optional<double>>("value");
    QTest::addColumn<QString>("text");

    // Amounts are rounded to three decimals, then written with six. The exact binary ties 0.0625
    // and 0.1875 round to even (0.062 and 0.188). -0.0004 and -0.0 lose their sign, and 999.9995
    // carries into the whole part.
    QTest::newRow("12.5") << v(12.5) << "12.500000";
    QTest::newRow("tie to even down") << v(0.0625) << "0.062000";
    QTest::newRow("tie to even up") << v(0.1875) << "0.188000";
    QTest::newRow("null") << null << "0.000000";
    QTest::newRow("negative") << v(-5) << "-5.000000";
    QTest::newRow("tiny negative") << v(-0.0004) << "0.000000";
    QTest::newRow("no grouping") << v(1234567.891) << "1234567.891000";
    QTest::newRow("carries into the whole part") << v(999.9995) << "1000.000000";
    QTest::newRow("negative zero") << v(-0.0) << "0.000000";
    QTest::newRow("beyond 2^32") << v(4294967296.0005) << "4294967296.000000";
    QTest::newRow("large negative") << v(-12345678901.2345) << "-12345678901.235000";
}

void TestPacketValues::amount()
{
    QFETCH(std::optional<double>, value);
    QFETCH(QString, text);
    // The form does not follow the platform's notation.
    const QLocale saved;
    // The default locale is switched to one with a comma decimal separator, so the expected point
    // proves packetAmount ignores the default locale. It is restored before QCOMPARE, because a
    // failing comparison returns early and would otherwise leave the default changed.
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
    const QString written = packetAmount(value);
    QLocale::setDefault(saved);
    QCOMPARE(written, text);
}

void TestPacketValues::countAndArea_data()
{
    QTest::addColumn<std::optional<double>>("value");
    QTest::addColumn<QString>("count");
    QTest::addColumn<QString>("area");

    // Counts truncate toward zero and drop the sign of a zero result: -0.4 gives "0". Areas keep
    // two decimals and the sign: -0.4 gives "-0.40".
    QTest::newRow("2.9") << v(2.9) << "2" << "2.90";
    QTest::newRow("1234.5") << v(1234.5) << "1234" << "1234.50";
    QTest::newRow("null") << null << "0" << "0.00";
    QTest::newRow("negative fraction") << v(-2.9) << "-2" << "-2.90";
    QTest::newRow("small negative") << v(-0.4) << "0" << "-0.40";
}

void TestPacketValues::countAndArea()
{
    QFETCH(std::optional<double>, value);
    QFETCH(QString, count);
    QFETCH(QString, area);
    QCOMPARE(packetCount(value), count);
    QCOMPARE(packetArea(value), area);
}

void TestPacketValues::joinedAddress_data()
{
    QTest::addColumn<QString>("index");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("street");
    QTest::addColumn<QString>("joined");

    // Each row's expected string fixes the joining: the index and its ", " disappear when the
    // index is empty. Address and street stay joined by ", " even when the street is empty, and a
    // blank address is kept as is. All-empty input gives an empty string.
    QTest::newRow("all") << "160000" << "г. Вологда" << "ул. Мира, 1" << "160000, г. Вологда, ул. Мира, 1";
    QTest::newRow("no index") << "" << "г. Вологда" << "ул. Мира" << "г. Вологда, ул. Мира";
    QTest::newRow("no street") << "160000" << "г. Вологда" << "" << "160000, г. Вологда, ";
    QTest::newRow("blank address kept") << "160000" << " " << "ул. Мира" << "160000,  , ул. Мира";
    QTest::newRow("nothing") << "" << "" << "" << "";
}

void TestPacketValues::joinedAddress()
{
    QFETCH(QString, index);
    QFETCH(QString, address);
    QFETCH(QString, street);
    QFETCH(QString, joined);
    QCOMPARE(norva::joinedAddress(index, address, street), joined);
}

void TestPacketValues::okvedList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("present");
    QTest::addColumn<QStringList>("codes");

    // Commas and whitespace, including tab and newline, separate codes, and runs of separators
    // give no empty codes. Double quotes group text and "" inside quotes is one quote. An
    // unterminated quote runs to the end, and quoted parts are trimmed. A non-breaking space is
    // not a separator. okvedPresent is false for whitespace alone but true for separators alone.
    QTest::newRow("comma and space") << "01.11, 01.12" << true << QStringList{"01.11", "01.12"};
    QTest::newRow("space only") << "01.11 01.12" << true << QStringList{"01.11", "01.12"};
    QTest::newRow("leading empties") << ", ,01.11" << true << QStringList{"01.11"};
    QTest::newRow("only separators") << ", , ," << true << QStringList{};
    QTest::newRow("blank") << " \t " << false << QStringList{};
    QTest::newRow("control chars separate") << "01.11\t\n01.12,,45.2" << true
                                            << QStringList{"01.11", "01.12", "45.2"};
    QTest::newRow("quoted part") << "\"01.11 01.12\",45.2" << true << QStringList{"01.11 01.12", "45.2"};
    QTest::newRow("quoted part trimmed") << "\" 01.11 \"" << true << QStringList{"01.11"};
    QTest::newRow("doubled quote") << "\"a\"\"b\"" << true << QStringList{"a\"b"};
    QTest::newRow("unterminated quote") << "45.2 \"01.11, 01" << true << QStringList{"45.2", "01.11, 01"};
    QTest::newRow("non-breaking space is text") << QString::fromUtf8("01.11\u00A001.12") << true
                                                << QStringList{QString::fromUtf8("01.11\u00A001.12")};
}

void TestPacketValues::okvedList()
{
    QFETCH(QString, text);
    QFETCH(bool, present);
    QFETCH(QStringList, codes);
    QCOMPARE(okvedPresent(text), present);
    QCOMPARE(splitOkvedList(text), codes);
}

void TestPacketValues::fileName_data()
{
    QTest::addColumn<QString>("okato");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("expected");

    QTest::newRow("example") << "45286560000" << "ООО Альфа"
                             << "45_2тпо_ООО Альфа_2013_год_05-03-2014_14-07-09.xml";
    QTest::newRow("slash removed, spaces kept") << "45" << "Альфа / Бета"
                                                << "45_2тпо_Альфа  Бета_2013_год_05-03-2014_14-07-09.xml";
    QTest::newRow("all forbidden") << "4" << "a\\b/c:d*e?f\"g<h>i|j"
                                   << "4_2тпо_abcdefghij_2013_год_05-03-2014_14-07-09.xml";
}

void TestPacketValues::fileName()
{
    QFETCH(QString, okato);
    QFETCH(QString, shortName);
    QFETCH(QString, expected);
    const QDateTime moment(QDate(2014, 3, 5), QTime(14, 7, 9));
    QCOMPARE(reportFileName(okato, shortName, 2013, moment), expected);
}

void TestPacketValues::cp1251Pass()
{
    // Characters Windows-1251 can hold come back unchanged, and each other code point becomes one
    // "?". A surrogate pair therefore gives one "?", not two.
    QCOMPARE(throughCp1251(QStringLiteral("Отходы «бумаги» №5 — Ёё, ґ € ™")),
             QStringLiteral("Отходы «бумаги» №5 — Ёё, ґ € ™"));
    QCOMPARE(throughCp1251(QStringLiteral("Müll ☃ 中")), QStringLiteral("M?ll ? ?"));
    // A character outside the basic plane is one character, one "?".
    QCOMPARE(throughCp1251(QString::fromUtf8("a\U0001F600b")), QStringLiteral("a?b"));
}

void TestPacketValues::cp1251MatchesCodec()
{
    // Compares cp1251CanHold with the platform codec for every BMP code point except surrogates. A
    // character counts as holdable when encoding then decoding returns it unchanged. The test is
    // skipped when the Qt build lacks the codec.
    QStringEncoder encoder("windows-1251");
    if (!encoder.isValid())
        QSKIP("No Windows-1251 codec in this Qt build");
    QStringDecoder decoder("windows-1251");
    for (char32_t cp = 0; cp < 0x10000; ++cp) {
        if (cp >= 0xD800 && cp < 0xE000)
            continue;
        const QString ch{QChar(char16_t(cp))};
        const bool roundTrips = decoder.decode(encoder.encode(ch)) == ch;
        QVERIFY2(cp1251CanHold(cp) == roundTrips, qPrintable(QString::number(cp, 16)));
    }
}

void TestPacketValues::folderNames()
{
    // Folder names join INN and KPP with "-", putting fixed placeholder text for whichever is
    // empty. The relative path is the reports folder, then the INN-KPP folder, then the year.
    QCOMPARE(innKppFolderName(QStringLiteral("1234567894"), QStringLiteral("770101001")),
             QStringLiteral("1234567894-770101001"));
    QCOMPARE(innKppFolderName(QStringLiteral("123456789047"), QString()),
             QStringLiteral("123456789047-Без КПП"));
    QCOMPARE(innKppFolderName(QString(), QString()), QStringLiteral("Без ИНН-Без КПП"));
    QCOMPARE(reportFolderRelativePath(QStringLiteral("1234567894"), QStringLiteral("770101001"), 2013),
             QStringLiteral("Отчеты/1234567894-770101001/2013"));
}

QTEST_GUILESS_MAIN(TestPacketValues)
#include "tst_packetvalues.moc"
