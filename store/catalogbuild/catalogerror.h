#pragma once

#include <QString>

#include <stdexcept>

namespace norva {

/// A catalogue file is missing or malformed. The message names the file and,
/// where it applies, the line.
class CatalogError : public std::runtime_error
{
public:
    explicit CatalogError(const QString &message)
        : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

} // namespace norva
