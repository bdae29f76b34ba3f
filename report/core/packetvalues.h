#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace norva {

/// Identifier of a text in the report packet: the MD5 digest of its
/// characters taken as one ASCII byte each (a character outside ASCII counts
/// as "?"), as 32 lower-case hexadecimal digits. The empty text gives the
/// digest of zero bytes.
QString md5Identifier(const QString &text);

/// Eleven-digit OKATO form: the first 8 characters of \a okato followed by
/// "000"; a shorter code is taken whole, so an empty one gives "000".
QString okato11(const QString &okato);

/// "true" or "false".
QString packetBoolean(bool value);

/// \a date as dd.mm.yyyy; empty for an invalid date.
QString packetDate(const QDate &date);

/// Generation moment as the packet's ExpDate: dd.mm.yyyy hh:mm:ss (24-hour).
QString packetTimestamp(const QDateTime &moment);

/// Count form: the integer part (fraction dropped toward zero) in decimal;
/// null gives "0".
QString packetCount(std::optional<double> value);

/// Area form: fixed point with exactly 2 decimals and "." as separator, no
/// grouping; null gives "0.00".
QString packetArea(std::optional<double> value);

/// Amount form: rounded to 3 decimals with roundDecimal (ties to even),
/// fixed point with 3 decimals and "." as separator, followed by "000";
/// a leading "-" for negatives; null gives "0.000000". Example: 12.5 → "12.500000".
QString packetAmount(std::optional<double> value);
/// Appends packetAmount(\a value) to \a out as its (ASCII) bytes.
void appendPacketAmount(std::string &out, std::optional<double> value);
/// The most bytes packetAmount() gives: a sign, 309 digits, the point, six decimals.
constexpr size_t kPacketAmountMaxBytes = 320;
/// Writes packetAmount(\a value) at \a out (room for kPacketAmountMaxBytes);
/// returns the end of what was written.
char *putPacketAmount(char *out, std::optional<double> value);

/// Joined address: "index, address, street", where an empty part is left
/// out together with its ", " (a text of spaces is not empty).
QString joinedAddress(const QString &index, const QString &address, const QString &street);

/// True when the OKVED text is not empty once leading and trailing spaces and
/// control characters are removed: the packet then has an OKVED element.
bool okvedPresent(const QString &okved);

/// The OKVED codes of \a okved in order. Codes are separated by a comma or by
/// any run of spaces or control characters; a double-quoted part is one code
/// without its quotes (a doubled quote inside stands for one). Each code is
/// trimmed of spaces and control characters; empty codes are dropped.
QStringList splitOkvedList(const QString &okved);

/// \a text with every \ / : * ? " < > | removed (not replaced).
QString removeForbiddenFileNameChars(const QString &text);

/// A part of a file or folder name taken from data: \a text without control
/// characters and without \ / : * ? " < > |; a part of dots only (".", "..")
/// has each dot replaced by "_".
QString cleanPathPart(const QString &text);

/// Longest report file name in UTF-8 bytes: the 255 bytes file systems
/// accept, less the 7 of the ".XXXXXX" that the temporary file of a whole
/// write adds to the name.
constexpr int kMaxFileNameBytes = 255 - 7;

/// Name of the report packet file, e.g. "45_2тпо_ООО Альфа_2013_год_05-03-2014_14-07-09.xml":
/// the first two characters of the year's OKATO code, "_2тпо_", the short name,
/// "_", the year, "_год_", the date dd-mm-yyyy, "_", the time hh-mm-ss and
/// ".xml". The parts taken from data are cleaned with cleanPathPart(); the
/// short name is cut at its end, whole characters at a time, so that the name
/// fits kMaxFileNameBytes.
QString reportFileName(const QString &yearOkato, const QString &shortName, int year,
                       const QDateTime &moment);

/// True when Windows-1251 has a character for \a codePoint.
bool cp1251CanHold(char32_t codePoint);

/// \a text after a pass through the Windows-1251 code page: every character
/// the code page cannot hold becomes "?" (one per character).
QString throughCp1251(const QString &text);

/// Packet code of the organisation size category: 0, 1, 2, 3, 4 give
/// "0", "3", "4", "5", "6"; any other value is written as for 0.
QString orgScaleCode(int orgScale);

/// Name of the reports folder beside the executable: "Отчеты".
QString reportsFolderName();

/// INN-KPP folder name: INN, "-", KPP, each cleaned with cleanPathPart(), with
/// "Без ИНН" / "Без КПП" for an INN / KPP that is empty once cleaned.
QString innKppFolderName(const QString &inn, const QString &kpp);

/// Report folder of an organisation and year relative to the executable's
/// folder: "Отчеты/<INN-KPP>/<year>".
QString reportFolderRelativePath(const QString &inn, const QString &kpp, int year);

} // namespace norva
