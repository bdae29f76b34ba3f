#pragma once

#include <QByteArray>
#include <QString>

namespace norva {

/// Windows-1251 to Unicode by a built-in table (the byte 0x98, unassigned,
/// becomes U+FFFD); cheap enough to call once per line.
QString decodeWindows1251(const QByteArray &bytes);

} // namespace norva
