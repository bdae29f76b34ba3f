#pragma once

#include <QString>

namespace norva {

struct OpenResult;

/// What to do about a damaged work database.
extern const QString kRestoreAdvice;

/// Why a file did not open (status ConnectFailed), in the user's words:
/// the detail line under the connection error.
QString openFailureText(const OpenResult &result);

} // namespace norva
