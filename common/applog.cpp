/*
 * Appends time-stamped trace lines to Log.txt while enabled; each write opens the file, appends
 * one line and closes it again. An empty folder falls back to the application directory when an
 * application object exists.
 */
#include "common/applog.h"

#include <QCoreApplication>
#include <QFile>
#include <QLocale>
#include <QTime>

namespace norva {

AppLog::AppLog(const QString &folder) : m_folder(folder) {}

QString AppLog::filePath() const
{
    QString folder = m_folder;
    if (folder.isEmpty() && QCoreApplication::instance())
        folder = QCoreApplication::applicationDirPath();
    return folder + QStringLiteral("/Log.txt");
}

void AppLog::write(const QString &message) noexcept
{
    if (!m_enabled)
        return;
    // The method is noexcept, so any exception from Qt or allocation is swallowed here instead of
    // ending the program.
    try {
        QFile file(filePath());
        if (!file.open(QIODevice::Append | QIODevice::Text)
            && !file.open(QIODevice::Append | QIODevice::Text))
            return;
        // Hours, minutes and seconds in the user's notation, without a time zone.
        QString fmt = QLocale::system().timeFormat(QLocale::LongFormat);
        fmt.remove(QLatin1Char('t')).replace(QStringLiteral("  "), QStringLiteral(" "));
        // For example, a format like "HH:mm:ss t" becomes "HH:mm:ss " and is trimmed to
        // "HH:mm:ss".
        const QString time = QTime::currentTime().toString(fmt.trimmed());
        file.write((time + QLatin1Char(' ') + message + QStringLiteral(" \n")).toLocal8Bit());
    } catch (...) {
    }
}

} // namespace norva
