#pragma once

#include <QString>

namespace norva {

struct OpenResult;

/// The connection error's text (its detail line is openFailureText()).
extern const QString kNotConnected;

/// What to do about a damaged work database.
extern const QString kRestoreAdvice;

/// An upgrade is due on a server while other workstations are attached.
extern const QString kUpgradeBusy;
/// The question asked when the restore can be run at once.
extern const QString kRestoreQuestion;

/// Why a file did not open (status ConnectFailed), in the user's words:
/// the detail line under the connection error. A damaged work file ends
/// with the restore advice, or with kRestoreQuestion when \a restoreOffered.
QString openFailureText(const OpenResult &result, bool restoreOffered = false);

/// True when the work file is damaged and a backup could replace it.
bool restoreWouldHelp(const OpenResult &result);

} // namespace norva
