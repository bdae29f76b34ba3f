/*
 * Validates taxpayer numbers by their check digits and character rules. It also quotes text as an
 * SQL string literal and finds or strips control characters.
 */
#include "orgs/core/validators.h"

#include <algorithm>

namespace norva {

namespace {

// Weighted digit sum reduced to a check digit; -1 when a character is not
// an ASCII digit.
int checkDigit(const QString &digits, const int *weights, int count)
{
    int sum = 0;
    for (int i = 0; i < count; ++i) {
        const QChar c = digits.at(i);
        // A non-digit yields -1, which every caller treats as invalid.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return -1;
        sum += weights[i] * (c.unicode() - '0');
    }
    // For example, a sum of 32 gives 32 % 11 = 10 and then 10 % 10 = 0.
    return sum % 11 % 10;
}

bool digitAt(const QString &text, int i, int expected)
{
    const QChar c = text.at(i);
    return c >= QLatin1Char('0') && c <= QLatin1Char('9') && c.unicode() - '0' == expected;
}

// Nine characters: digits, except that the fifth and sixth may also be
// capital Latin letters.
bool kppCharactersValid(const QString &kpp)
{
    if (kpp.size() != 9)
        return false;
    for (int i = 0; i < 9; ++i) {
        const QChar c = kpp.at(i);
        const bool digit = c >= QLatin1Char('0') && c <= QLatin1Char('9');
        // Letters are accepted only at indexes 4 and 5.
        const bool letter = (i == 4 || i == 5) && c >= QLatin1Char('A') && c <= QLatin1Char('Z');
        if (!digit && !letter)
            return false;
    }
    return true;
}

} // namespace

QString quoteSql(const QString &text)
{
    QString doubled = text;
    // Single quotes are doubled, so O'Neil becomes 'O''Neil'.
    doubled.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + doubled + QLatin1Char('\'');
}

bool checkINN(const QString &inn)
{
    static const int w10[] = {2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int w11[] = {7, 2, 4, 10, 3, 5, 9, 4, 6, 8};
    static const int w12[] = {3, 7, 2, 4, 10, 3, 5, 9, 4, 6, 8};

    if (inn.size() == 10) {
        const int d10 = checkDigit(inn, w10, 9);
        // A 10-digit number's last digit must equal the check digit of its first nine.
        return d10 >= 0 && digitAt(inn, 9, d10);
    }
    if (inn.size() == 12) {
        const int d11 = checkDigit(inn, w11, 10);
        const int d12 = checkDigit(inn, w12, 11);
        // In a 12-digit number, digit 11 checks the first ten and digit 12 checks the first
        // eleven, including digit 11.
        return d11 >= 0 && d12 >= 0 && digitAt(inn, 10, d11) && digitAt(inn, 11, d12);
    }
    return false;
}

bool checkKPP(const QString &kpp, const QString &inn)
{
    // A 10-digit INN needs a nine-character KPP, a 12-digit INN needs an empty one, and any other
    // INN length rejects every KPP.
    if (inn.size() == 10)
        return kppCharactersValid(kpp);
    if (inn.size() == 12)
        return kpp.isEmpty();
    return false;
}

bool isControlCharacter(QChar c)
{
    // Other_Control is the Cc category, which includes tab, line feed and carriage return.
    return c.category() == QChar::Other_Control;
}

bool containsControlCharacters(const QString &text)
{
    return std::any_of(text.begin(), text.end(), isControlCharacter);
}

QString withoutControlCharacters(const QString &text)
{
    QString result = text;
    result.removeIf(isControlCharacter);
    return result;
}

} // namespace norva
