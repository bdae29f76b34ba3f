#pragma once

#include <QString>
#include <QStringList>

namespace norva {

/// Digits of an FKKO code: 11, the last one the danger class.
inline constexpr int kFkkoCodeLength = 11;

/// An FKKO code as printed in official documents, "4 11 109 01 23 4", for a
/// text of exactly 11 digits; any other text comes back unchanged. Codes are
/// stored and exported as the bare digits; this is for reading only.
QString groupedFkkoCode(const QString &code);

/// \a text with "ё" and "Ё" read as "е" and "Е", so that a search finds a
/// word whichever of the two letters it is written with.
QString withoutYo(QString text);

/// The words of a search text: split at white space (non-breaking spaces
/// too), "ё" read as "е", empty parts dropped.
QStringList searchWords(const QString &text);

/// True when \a text contains every word of \a words, ignoring case and
/// "ё"/"е", in any order. No words match everything.
bool containsAllWords(const QString &text, const QStringList &words);

/// What a search of the FKKO catalogue asks for.
struct FkkoSearch
{
    /// The code text without blanks: "4 11 109" asks for "411109". Codes
    /// beginning with it come first, then codes that merely contain it.
    QString code;
    /// Words of the name, each to be found in it, in any order (searchWords()).
    QStringList words;
};

/// The search the code and name fields of an FKKO search ask for.
FkkoSearch fkkoSearch(const QString &codeText, const QString &nameText);

} // namespace norva
