#pragma once

#include "store/workconnection.h"

#include <QString>

namespace norva {

/// The system keyring (Secret Service or KWallet, through QtKeychain): the
/// only place a password is ever remembered. Nothing is written anywhere
/// else, and nothing at all when no keyring service answers.
class PasswordVault
{
public:
    /// True when a keyring service answers (asked once per run). Without a
    /// session bus, as on a server or in CI, none can and none is asked.
    static bool available();

    /// The password remembered for \a user on \a where; empty when none.
    static QString read(const WorkConnection &where, const QString &user);
    /// Remembers \a password; false when the keyring refused it.
    static bool write(const WorkConnection &where, const QString &user, const QString &password);
    /// Forgets the password of \a user on \a where, if one is remembered.
    static void forget(const WorkConnection &where, const QString &user);
};

} // namespace norva
