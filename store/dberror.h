#pragma once

#include <QString>
#include <stdexcept>

namespace norva {

/// A database operation failed; what() carries the engine's own message.
class DbError : public std::runtime_error
{
public:
    enum class Kind { Other, Missing, NotADatabase, Corrupt, Locked, NoAccess, BadLogin, NoServer, Conflict };

    explicit DbError(const QString &message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), m_message(message), m_kind(kind) {}

    QString message() const { return m_message; }
    Kind kind() const { return m_kind; }

private:
    QString m_message;
    Kind m_kind;
};

} // namespace norva
