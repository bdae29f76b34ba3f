/*
 * Turns what the user types into an FkkoSearch: the code field loses every blank, and the name
 * field is split into words with ё folded to е. containsAllWords() then tests a catalogue text
 * against those words, case-insensitively and in any order. groupedFkkoCode() only formats a bare
 * 11-digit code for reading.
 */
#include "tables/core/fkkocode.h"

namespace norva {

namespace {

bool isBlank(QChar c)
{
    // Besides Qt's white space, U+00A0 and U+202F are named explicitly as blanks, so pasted codes
    // and names split the same way.
    return c.isSpace() || c == QChar(0x00A0) || c == QChar(0x202F);
}

} // namespace

QString groupedFkkoCode(const QString &code)
{
    if (code.size() != kFkkoCodeLength)
        return code;
    for (const QChar c : code) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return code;
    }
    // D DD DDD DD DD D
    return code.left(1) + QLatin1Char(' ') + code.mid(1, 2) + QLatin1Char(' ') + code.mid(3, 3) + QLatin1Char(' ')
           + code.mid(6, 2) + QLatin1Char(' ') + code.mid(8, 2) + QLatin1Char(' ') + code.mid(10, 1);
}

QString withoutYo(QString text)
{
    text.replace(QChar(0x0451), QChar(0x0435)); // ё → е
    text.replace(QChar(0x0401), QChar(0x0415)); // Ё → Е
    return text;
}

QStringList searchWords(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : withoutYo(text)) {
        if (isBlank(c)) {
            if (!word.isEmpty())
                words << word;
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.isEmpty())
        words << word;
    return words;
}

bool containsAllWords(const QString &text, const QStringList &words)
{
    const QString folded = withoutYo(text);
    for (const QString &w : words) {
        if (!folded.contains(withoutYo(w), Qt::CaseInsensitive))
            return false;
    }
    return true;
}

FkkoSearch fkkoSearch(const QString &codeText, const QString &nameText)
{
    FkkoSearch search;
    for (const QChar c : codeText) {
        // Blanks anywhere are dropped, not only at the ends, so a code typed in groups matches the
        // bare stored digits.
        if (!isBlank(c))
            search.code += c;
    }
    search.words = searchWords(nameText);
    return search;
}

} // namespace norva
