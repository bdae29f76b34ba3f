// The packet writer and the report file's place under random Unicode in every
// text field: each packet parses, reads back as written or is refused whole,
// and each file lies under the reports folder.
#include "report/core/packetvalues.h"
#include "report/core/reportfile.h"
#include "report/core/reportpacket.h"

#include <QDirIterator>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtTest>

using namespace norva;

namespace {

// Number of random inputs. The closing checks need more than half of them parsed and at least one
// refused, so the count must be large enough for both outcomes to occur.
constexpr int kCases = 400;
// A fixed seed gives the same sequence of inputs on every run, so a failure reported as "case n"
// can be reproduced.
constexpr quint32 kSeed = 20260305;

char32_t randomChar(QRandomGenerator &rng, bool controls)
{
    const int kind = int(rng.bounded(100));
    if (controls && kind < 4)
        return rng.bounded(2) ? char32_t(rng.bounded(0x20)) : char32_t(0x7F + rng.bounded(0x21));
    if (kind < 25)
        return char32_t(QStringLiteral("<&\"'> ").at(int(rng.bounded(6))).unicode());
    if (kind < 45)
        return char32_t(0x20 + rng.bounded(0x5F));
    if (kind < 65)
        return char32_t(0x410 + rng.bounded(0x40));
    // 0x10000 plus 0..0xFFFFF spans 0x10000..0x10FFFF. In a QString each of these becomes a
    // surrogate pair.
    if (kind < 80)
        return char32_t(0x10000 + rng.bounded(0x100000));
    char32_t c = char32_t(0xA0 + rng.bounded(0x10000 - 0xA0));
    // A surrogate half is not a code point on its own, so the whole D800..DFFF band is replaced by
    // one fixed character. 0xFFFE and 0xFFFF can still come out, and writable rejects them.
    return (c >= 0xD800 && c <= 0xDFFF) ? 0x2116 : c;
}

QString randomText(QRandomGenerator &rng, bool controls, int maxLength = 24)
{
    QString text;
    // The length is 0..maxLength code points inclusive, so empty strings occur. Because of
    // surrogate pairs, the UTF-16 size can reach twice maxLength.
    const int n = int(rng.bounded(maxLength + 1));
    for (int i = 0; i < n; ++i) {
        const char32_t c = randomChar(rng, controls);
        text += QString::fromUcs4(&c, 1);
    }
    return text;
}

// What XML 1.0 can carry, less control characters (which the writer refuses).
bool writable(const QString &text)
{
    // Walks UTF-16 units. Any Other_Control character fails, including tab and newline, as do
    // 0xFFFE and 0xFFFF. A high surrogate followed by a low one is accepted and skipped as a pair.
    // Any other surrogate is unpaired and fails.
    for (int i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c.category() == QChar::Other_Control || c.unicode() == 0xFFFE || c.unicode() == 0xFFFF)
            return false;
        if (c.isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        if (c.isSurrogate())
            return false;
    }
    return true;
}

// Fills every listed text field, with controls passed through. Year is always 2000..2099 in
// digits, so it never causes a refusal. Rows number 0..3, each with dangerClass 0..5.
ReportPacketInput randomInput(QRandomGenerator &rng, bool controls)
{
    ReportPacketInput in;
    ReportOrganisation &o = in.org;
    ReportYear &y = in.year;
    for (QString *s : {&o.name, &o.sname, &o.inn, &o.kpp, &o.okato, &o.index, &o.address, &o.street, &y.okato,
                       &y.okpo, &y.okved, &y.index, &y.address, &y.street, &y.phone, &y.director, &y.compilerPost,
                       &y.compilerName, &y.compilerPhone, &y.office})
        *s = randomText(rng, controls);
    // A second, longer draw for the short name, up to 200 code points. It exercises the byte limit
    // on the file name, which is built from this field.
    o.sname = randomText(rng, controls, 200);
    y.year = QString::number(2000 + rng.bounded(100));
    const int rows = int(rng.bounded(4));
    for (int r = 0; r < rows; ++r) {
        WasteRow row;
        row.name = randomText(rng, controls, 60);
        row.fkko = randomText(rng, controls, 16);
        row.dangerClass = int(rng.bounded(6));
        in.facts.push_back(row);
    }
    // addSecs with 0..86399 gives a time of day from 00:00:00 to 23:59:59.
    in.moment = QDateTime(QDate(2026, 1, 1).addDays(rng.bounded(365)), QTime(0, 0).addSecs(rng.bounded(86400)));
    return in;
}

// Element name and text of every element without child elements, in order.
QList<QPair<QString, QString>> leaves(const QByteArray &xml, QString *error, QString *year)
{
    QList<QPair<QString, QString>> out;
    QXmlStreamReader r(xml);
    QString name;
    QString text;
    // leaf is set by every start tag and cleared by every end tag. A parent's end tag arrives
    // after its child's end tag has cleared the flag, so only childless elements are recorded. For
    // example, <A><B>x</B></A> yields just (B, x).
    bool leaf = false;
    while (!r.atEnd()) {
        switch (r.readNext()) {
        case QXmlStreamReader::StartElement:
            // The YEAR attribute is read only from this element. If the element is absent, *year
            // is left untouched.
            if (r.name() == QLatin1String("DATA_PACKET_NI"))
                *year = r.attributes().value(QLatin1String("YEAR")).toString();
            name = r.name().toString();
            text.clear();
            leaf = true;
            break;
        case QXmlStreamReader::Characters:
            text += r.text();
            break;
        case QXmlStreamReader::EndElement:
            if (leaf)
                out.append({name, text});
            leaf = false;
            text.clear();
            break;
        default:
            break;
        }
    }
    // A parse error is reported through the out parameter. The leaves read before the error are
    // still returned.
    if (r.hasError())
        *error = r.errorString();
    return out;
}

// Returns every leaf text with this element name, in document order, keeping duplicates.
QStringList textsOf(const QList<QPair<QString, QString>> &leaves, const QString &name)
{
    QStringList texts;
    for (const auto &[n, t] : leaves) {
        if (n == name)
            texts << t;
    }
    return texts;
}

// Drops empty strings and keeps order. The assertions use it where an empty value is expected to
// produce no element at all.
QStringList nonEmpty(const QStringList &values)
{
    QStringList out;
    for (const QString &v : values) {
        if (!v.isEmpty())
            out << v;
    }
    return out;
}

} // namespace

class TestPacketFuzz : public QObject
{
    Q_OBJECT

private slots:
    void randomTextsParseReadBackAndStayInside()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString root = dir.filePath(reportsFolderName());
        QRandomGenerator rng(kSeed);
        int parsed = 0;
        int refused = 0;
        for (int n = 0; n < kCases; ++n) {
            // Every fourth case (n = 0, 4, 8, …) may contain control characters. Other cases can
            // still be unwritable through 0xFFFE or 0xFFFF.
            const bool controls = n % 4 == 0;
            const ReportPacketInput in = randomInput(rng, controls);
            const QString where = QStringLiteral("case %1").arg(n);

            // Row texts are compared after throughCp1251, which turns characters that Windows-1251
            // cannot hold into "?".
            QStringList fknames, fkcodes;
            for (const WasteRow &row : in.facts) {
                fknames << throughCp1251(*row.name);
                fkcodes << throughCp1251(*row.fkko);
            }
            // When okvedPresent is false, no OKVED codes are expected.
            const QStringList okved = okvedPresent(in.year.okved) ? splitOkvedList(in.year.okved) : QStringList();
            // Every text the packet is expected to carry. office is not in this list, and both
            // OKATO values appear in their okato11 form.
            const QStringList written = QStringList{in.org.name, in.org.sname, in.org.inn, in.org.kpp, okato11(in.org.okato),
                                                    in.org.index, in.org.address, in.org.street, okato11(in.year.okato),
                                                    in.year.okpo, in.year.index, in.year.address, in.year.street,
                                                    in.year.phone, in.year.director, in.year.compilerPost,
                                                    in.year.compilerName, in.year.compilerPhone}
                + okved + fknames + fkcodes;
            const bool acceptable = std::all_of(written.cbegin(), written.cend(), writable);

            QByteArray document;
            // The writer must either return a whole document or throw PacketError. A throw is
            // allowed only when some text is unwritable, and a success only when all texts are
            // writable.
            try {
                document = buildReportPacket(in);
            } catch (const PacketError &) {
                QVERIFY2(!acceptable, qPrintable(where));
                ++refused;
                continue;
            }
            QVERIFY2(acceptable, qPrintable(where));

            // The file's place and name.
            const int year = in.year.year.toInt();
            const QString folder = dir.filePath(reportFolderRelativePath(in.org.inn, in.org.kpp, year));
            const QString fileName = reportFileName(in.year.okato, in.org.sname, year, in.moment);
            const QString path = folder + QLatin1Char('/') + fileName;
            // The file must land under the reports folder, and its name must fit kMaxFileNameBytes
            // in UTF-8. The name must also contain no slash or control character, even for the
            // 200-code-point short names.
            QVERIFY2(liesInside(path, root), qPrintable(where));
            QVERIFY2(fileName.toUtf8().size() <= kMaxFileNameBytes, qPrintable(where));
            QVERIFY2(!fileName.contains(QLatin1Char('/')), qPrintable(where));
            QVERIFY2(!std::any_of(fileName.cbegin(), fileName.cend(),
                                  [](QChar c) { return c.category() == QChar::Other_Control; }),
                     qPrintable(where));
            QVERIFY2(QDir().mkpath(folder), qPrintable(where));
            // writeWholeFile is expected to return an empty string on success. The bytes read back
            // are then compared byte for byte with the document.
            QCOMPARE(writeWholeFile(path, document), QString());

            QFile file(path);
            QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(where));
            const QByteArray bytes = file.readAll();
            QCOMPARE(bytes, document);
            QString error;
            QString yearAttribute;
            // The reader starts three bytes into the file, so the document is expected to have
            // three bytes ahead of its XML.
            const auto read = leaves(bytes.mid(3), &error, &yearAttribute);
            QVERIFY2(error.isEmpty(), qPrintable(where + QLatin1String(": ") + error));
            ++parsed;

            // value(0) yields an empty string when no element matches, so an absent element
            // compares equal to an empty expected field.
            const auto first = [&](const QString &name) { return textsOf(read, name).value(0); };
            QCOMPARE(yearAttribute, in.year.year);
            QCOMPARE(first(QStringLiteral("FNAME")), in.org.name);
            QCOMPARE(first(QStringLiteral("SNAME")), in.org.sname);
            QCOMPARE(first(QStringLiteral("INN")), in.org.inn);
            QCOMPARE(first(QStringLiteral("KPP")), in.org.kpp);
            QCOMPARE(first(QStringLiteral("ADDJ_OKATO")), okato11(in.org.okato));
            QCOMPARE(first(QStringLiteral("ADDJ_INDEX")), in.org.index);
            QCOMPARE(first(QStringLiteral("ADDR_JUR")), in.org.address);
            QCOMPARE(first(QStringLiteral("ADDJ_STREET")), in.org.street);
            // ADDR_EO and ADDR_STR are composed from index, address and street through
            // joinedAddress, not copied from a single field.
            QCOMPARE(first(QStringLiteral("ADDR_EO")), joinedAddress(in.org.index, in.org.address, in.org.street));
            QCOMPARE(first(QStringLiteral("ADDR_STR")), joinedAddress(in.year.index, in.year.address, in.year.street));
            // One PHONE element for each non-empty phone, the year's phone before the compiler's.
            QCOMPARE(textsOf(read, QStringLiteral("PHONE")), nonEmpty({in.year.phone, in.year.compilerPhone}));
            QCOMPARE(first(QStringLiteral("CHIEF")), in.year.director);
            QCOMPARE(first(QStringLiteral("OKPO")), in.year.okpo);
            QCOMPARE(first(QStringLiteral("OFFICIAL")), in.year.compilerPost);
            QCOMPARE(first(QStringLiteral("FIO_OFFICIAL")), in.year.compilerName);
            // The year's OKATO is the second OKATO leaf. The first one is not checked here.
            QCOMPARE(textsOf(read, QStringLiteral("OKATO")).value(1), okato11(in.year.okato));
            // The full OKVED list appears twice in the document, so the expected list is repeated.
            QCOMPARE(textsOf(read, QStringLiteral("OKVED_CODE")), okved + okved);
            QCOMPARE(textsOf(read, QStringLiteral("NONE_FKKO_NAME")), nonEmpty(fknames));
            QCOMPARE(textsOf(read, QStringLiteral("WST_CODE")), nonEmpty(fkcodes));
        }

        // Nothing lies outside the reports folder.
        QDirIterator it(dir.path(), QDir::Files, QDirIterator::Subdirectories);
        // After all cases, every file anywhere in the temporary folder must lie under the reports
        // folder.
        int files = 0;
        while (it.hasNext()) {
            QVERIFY(liesInside(it.next(), root));
            ++files;
        }
        qInfo("%d cases: %d parsed and read back, %d refused, %d files under the reports folder", kCases, parsed,
              refused, files);
        // Each case ends either parsed or refused, never both and never neither.
        QCOMPARE(parsed + refused, kCases);
        // Guards against the generator producing mostly unwritable input, which would leave the
        // writer's success path barely tested.
        QVERIFY(parsed > kCases / 2);
        QVERIFY(refused > 0);
        QVERIFY(files > 0);
    }
};

QTEST_GUILESS_MAIN(TestPacketFuzz)
#include "tst_packetfuzz.moc"
