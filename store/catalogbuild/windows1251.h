#pragma once

#include <QByteArray>
#include <QString>

namespace norva {

/// Windows-1251 to Unicode; a codec of the platform when there is one,
/// otherwise a built-in table.
QString decodeWindows1251(const QByteArray &bytes);

} // namespace norva
