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

/// True when \a kpp fits the taxpayer number \a inn: nine characters for a
/// ten-character INN, empty for a twelve-character INN. Only the lengths are
/// judged, not the characters; an INN of any other length makes it invalid.
bool checkKPP(const QString &kpp, const QString &inn);

} // namespace norva
