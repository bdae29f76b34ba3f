/*
 * Formats values into the report packet's fixed text forms and derives file and folder names from
 * data: dates, counts, areas, amounts, joined addresses, OKVED lists, and what the Windows-1251
 * code page can hold. The functions keep no state. Amounts are written into a caller's buffer by
 * putPacketAmount, on which appendPacketAmount and packetAmount are built, so
 * kPacketAmountMaxBytes bounds all three. Names taken from data pass through cleanPathPart, and
 * report file names are cut to a limit in UTF-8 bytes.
 */
#include "report/core/packetvalues.h"

#include "orgs/core/validators.h"
#include "tables/core/wasterow.h"

#include <QCryptographicHash>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

namespace norva {

namespace {

// Unicode characters of the Windows-1251 bytes 0x80–0xBF, sorted (the unassigned
// byte 0x98 round-trips as the control U+0098); ASCII and U+0410–U+044F
// (bytes 0xC0–0xFF) are checked directly.
constexpr char16_t kCp1251Upper[] = {
    0x0098, 0x00A0, 0x00A4, 0x00A6, 0x00A7, 0x00A9, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00B0,
    0x00B1, 0x00B5, 0x00B6, 0x00B7, 0x00BB, 0x0401, 0x0402, 0x0403, 0x0404, 0x0405,
    0x0406, 0x0407, 0x0408, 0x0409, 0x040A, 0x040B, 0x040C, 0x040E, 0x040F, 0x0451,
    0x0452, 0x0453, 0x0454, 0x0455, 0x0456, 0x0457, 0x0458, 0x0459, 0x045A, 0x045B,
    0x045C, 0x045E, 0x045F, 0x0490, 0x0491, 0x2013, 0x2014, 0x2018, 0x2019, 0x201A,
    0x201C, 0x201D, 0x201E, 0x2020, 0x2021, 0x2022, 0x2026, 0x2030, 0x2039, 0x203A,
    0x20AC, 0x2116, 0x2122,
};
// cp1251CanHold uses binary_search, so the entries must also stay in ascending order; the
// assertion checks only their count.
static_assert(std::size(kCp1251Upper) == 64);

// Blanks in the sense of the OKVED list: spaces and control characters.
bool isBlank(QChar c)
{
    // Any code unit up to U+0020 counts, so tab and newline do but the non-breaking space U+00A0
    // does not.
    return c.unicode() <= 0x20;
}

QString trimBlanks(const QString &text)
{
    int begin = 0;
    int end = int(text.size());
    while (begin < end && isBlank(text.at(begin)))
        ++begin;
    while (end > begin && isBlank(text.at(end - 1)))
        --end;
    return text.mid(begin, end - begin);
}

} // namespace

QString md5Identifier(const QString &text)
{
    QByteArray bytes;
    const QList<uint> codePoints = text.toUcs4();
    bytes.reserve(codePoints.size());
    for (uint cp : codePoints)
        bytes.append(cp < 0x80 ? char(cp) : '?');
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString okato11(const QString &okato)
{
    // "45286560" gives "45286560000"; a longer code is cut to its first 8 characters.
    return okato.left(8) + QStringLiteral("000");
}

QString packetBoolean(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString packetDate(const QDate &date)
{
    return date.isValid() ? date.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString packetTimestamp(const QDateTime &moment)
{
    return moment.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
}

QString packetCount(std::optional<double> value)
{
    const double whole = std::trunc(value.value_or(0.0));
    // Truncation is toward zero: 2.9 gives "2" and -2.9 gives "-2"; -0.4 truncates to -0.0, which
    // the comparison turns into 0 so "-0" is never printed.
    return QString::number(whole == 0.0 ? 0.0 : whole, 'f', 0);
}

QString packetArea(std::optional<double> value)
{
    QString text = QString::number(value.value_or(0.0), 'f', 2);
    // -0.001 rounds to "-0.00", which is written as plain zero.
    if (text == QLatin1String("-0.00"))
        text = QStringLiteral("0.00");
    return text.replace(QLatin1Char(','), QLatin1Char('.'));
}

char *putPacketAmount(char *out, std::optional<double> value)
{
    const auto put = [&out](std::string_view text) {
        std::memcpy(out, text.data(), text.size());
        out += text.size();
    };
    if (!value || *value == 0.0) {
        put("0.000000");
        return out;
    }
    // Below the bound the digits come from integer arithmetic: 12.5 gives 12500 thousandths,
    // printed "12" then ".500" and the packet's "000", giving "12.500000".
    const double rounded = roundDecimal(*value, 3);
    // Below 2^32 the double nearest to k/1000 prints as k with three decimals.
    if (std::fabs(rounded) < 4294967296.0) {
        // Works on the absolute value and writes the sign separately, so the division and
        // remainder below act on a non-negative count.
        const long long thousandths = std::llround(std::fabs(rounded) * 1000.0);
        if (std::signbit(rounded))
            *out++ = '-';
        // Twenty bytes hold any long long in decimal.
        out = std::to_chars(out, out + 20, thousandths / 1000).ptr;
        const int fraction = int(thousandths % 1000);
        // The fraction gives three digits, e.g. 7 gives "007"; the three trailing zeros are the
        // packet's extra "000".
        const char decimals[] = {'.', char('0' + fraction / 100), char('0' + fraction / 10 % 10),
                                 char('0' + fraction % 10), '0', '0', '0'};
        put(std::string_view(decimals, sizeof decimals));
        return out;
    }
    // The exact decimal expansion rounded to 3 places; roundDecimal leaves no tie to break.
    out = std::to_chars(out, out + kPacketAmountMaxBytes - 3, rounded, std::chars_format::fixed, 3).ptr;
    put("000");
    return out;
}

void appendPacketAmount(std::string &out, std::optional<double> value)
{
    char text[kPacketAmountMaxBytes];
    out.append(text, size_t(putPacketAmount(text, value) - text));
}

QString packetAmount(std::optional<double> value)
{
    std::string text;
    appendPacketAmount(text, value);
    return QString::fromLatin1(text.data(), qsizetype(text.size()));
}

QString joinedAddress(const QString &index, const QString &address, const QString &street)
{
    QString result;
    if (!index.isEmpty())
        result += index + QStringLiteral(", ");
    if (!address.isEmpty())
        result += address + QStringLiteral(", ");
    return result + street;
}

bool okvedPresent(const QString &okved)
{
    return !trimBlanks(okved).isEmpty();
}

// Example: `01.1, "62.0,1" 63` gives "01.1", "62.0,1" and "63". After each code, blanks and at
// most one comma are skipped, so ",," yields two empty codes that are dropped. An unclosed quote
// runs to the end of the text, and text right after a closing quote, as in `"a"b`, starts a new
// code: "a", "b". Each pass consumes at least one character, so the loop always ends.
QStringList splitOkvedList(const QString &okved)
{
    const QChar quote = QLatin1Char('"');
    const QChar comma = QLatin1Char(',');
    const int n = int(okved.size());
    QStringList codes;
    int i = 0;
    while (i < n && isBlank(okved.at(i)))
        ++i;
    while (i < n) {
        QString part;
        if (okved.at(i) == quote) {
            // Up to the closing quote (or the end); a doubled quote is one quote.
            ++i;
            while (i < n) {
                if (okved.at(i) == quote) {
                    if (i + 1 < n && okved.at(i + 1) == quote) {
                        part += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                part += okved.at(i++);
            }
        } else {
            const int start = i;
            while (i < n && !isBlank(okved.at(i)) && okved.at(i) != comma)
                ++i;
            part = okved.mid(start, i - start);
        }
        part = trimBlanks(part);
        if (!part.isEmpty())
            codes.append(part);

        while (i < n && isBlank(okved.at(i)))
            ++i;
        if (i < n && okved.at(i) == comma) {
            ++i;
            while (i < n && isBlank(okved.at(i)))
                ++i;
        }
    }
    return codes;
}

QString removeForbiddenFileNameChars(const QString &text)
{
    static const QString forbidden = QStringLiteral("\\/:*?\"<>|");
    QString result;
    result.reserve(text.size());
    for (QChar c : text) {
        if (!forbidden.contains(c))
            result += c;
    }
    return result;
}

QString cleanPathPart(const QString &text)
{
    // The dot check comes after removal, so "..", or a text that only becomes dots once cleaned,
    // turns into "__"; an empty result stays empty.
    QString part = removeForbiddenFileNameChars(withoutControlCharacters(text));
    if (!part.isEmpty() && std::all_of(part.cbegin(), part.cend(), [](QChar c) { return c == QLatin1Char('.'); }))
        part.fill(QLatin1Char('_'));
    return part;
}

QString reportFileName(const QString &yearOkato, const QString &shortName, int year,
                       const QDateTime &moment)
{
    const QString head = cleanPathPart(yearOkato.left(2)) + QStringLiteral("_2тпо_");
    const QString tail = QLatin1Char('_') + QString::number(year) + QStringLiteral("_год_")
        + moment.date().toString(QStringLiteral("dd-MM-yyyy")) + QLatin1Char('_')
        + moment.time().toString(QStringLiteral("HH-mm-ss")) + QStringLiteral(".xml");
    QString name = cleanPathPart(shortName);
    // For OKATO "45" and the moment 05.03.2014 14:07:09 the head takes 11 bytes and the tail 36,
    // leaving 248 - 11 - 36 = 201 bytes for the short name, about 100 Cyrillic letters at 2 bytes
    // each.
    const int room = kMaxFileNameBytes - int(head.toUtf8().size()) - int(tail.toUtf8().size());
    while (!name.isEmpty() && name.toUtf8().size() > room)
        name.chop(name.size() >= 2 && name.back().isLowSurrogate() && name.at(name.size() - 2).isHighSurrogate() ? 2 : 1);
    return head + name + tail;
}

bool cp1251CanHold(char32_t codePoint)
{
    // ASCII and the basic Cyrillic block are answered without the table; any code point outside
    // the 16-bit range is refused, since the table holds only 16-bit values.
    if (codePoint < 0x80)
        return true;
    if (codePoint >= 0x0410 && codePoint <= 0x044F)
        return true;
    if (codePoint > 0xFFFF)
        return false;
    return std::binary_search(std::begin(kCp1251Upper), std::end(kCp1251Upper),
                              char16_t(codePoint));
}

QString throughCp1251(const QString &text)
{
    // Most texts are ASCII and basic Cyrillic only: they pass as they are.
    const bool plain = std::all_of(text.cbegin(), text.cend(), [](QChar c) {
        // Tested per UTF-16 unit; a surrogate is in neither range, so text with characters beyond
        // the 16-bit range takes the slow path, where toUcs4 makes one "?" per such character.
        return c.unicode() < 0x80 || (c.unicode() >= 0x0410 && c.unicode() <= 0x044F);
    });
    if (plain)
        return text;
    QString result;
    result.reserve(text.size());
    for (uint cp : text.toUcs4()) {
        if (cp1251CanHold(cp))
            result += QChar(char16_t(cp));
        else
            result += QLatin1Char('?');
    }
    return result;
}

QString orgScaleCode(int orgScale)
{
    switch (orgScale) {
    case 1:
        return QStringLiteral("3");
    case 2:
        return QStringLiteral("4");
    case 3:
        return QStringLiteral("5");
    case 4:
        return QStringLiteral("6");
    default:
        return QStringLiteral("0");
    }
}

QString reportsFolderName()
{
    return QStringLiteral("Отчеты");
}

QString innKppFolderName(const QString &inn, const QString &kpp)
{
    const QString cleanInn = cleanPathPart(inn);
    const QString cleanKpp = cleanPathPart(kpp);
    // ("1234567890", "") gives "1234567890-Без КПП"; a KPP made only of forbidden characters also
    // gives "Без КПП".
    return (cleanInn.isEmpty() ? QStringLiteral("Без ИНН") : cleanInn) + QLatin1Char('-')
        + (cleanKpp.isEmpty() ? QStringLiteral("Без КПП") : cleanKpp);
}

QString reportFolderRelativePath(const QString &inn, const QString &kpp, int year)
{
    // "/" is used as the separator on every platform, e.g. "Отчеты/1234567890-Без КПП/2013".
    return reportsFolderName() + QLatin1Char('/') + innKppFolderName(inn, kpp) + QLatin1Char('/')
        + QString::number(year);
}

} // namespace norva
