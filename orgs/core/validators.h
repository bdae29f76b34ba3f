#pragma once

#include <QString>

namespace norva {

/// SQL string literal for \a text: enclosed in apostrophes, every apostrophe
/// inside doubled. The empty text gives "''".
QString quoteSql(const QString &text);

/// True when \a inn (taken untrimmed) is a valid taxpayer number: ten digits
/// for an organisation or twelve for an individual, with matching check
/// digits. Any other length, and a text containing a non-digit, is invalid.
bool checkINN(const QString &inn);

/// True when \a kpp fits the taxpayer number \a inn: for a ten-character INN
/// nine digits, of which the fifth and sixth may instead be capital Latin
/// letters A–Z; empty for a twelve-character INN. Only the INN's length is
/// judged; an INN of any other length makes the KPP invalid.
bool checkKPP(const QString &kpp, const QString &inn);

/// True for a control character (Unicode category Cc: U+0000–U+001F and
/// U+007F–U+009F, tab and line breaks included).
bool isControlCharacter(QChar c);

/// True when \a text holds a control character.
bool containsControlCharacters(const QString &text);

/// \a text without its control characters.
QString withoutControlCharacters(const QString &text);

} // namespace norva
