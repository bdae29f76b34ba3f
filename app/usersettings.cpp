#include "app/usersettings.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QSettings>

namespace norva {

const QString UserSettings::kFileName = QStringLiteral("settings.ini");

namespace {
struct OptionKey
{
    const char *section;
    const char *key;
    bool defaultOn;
};

constexpr OptionKey kKeys[UserSettings::OptionCount] = {
    {"2TP_Form", "ShowSum", true},
    {"2TP_Form", "ShowGroup", true},
    {"2TP_Form", "LockColumn", true},
    {"Quarters", "ShowSum", true},
    {"Quarters", "ShowGroup", true},
    {"Quarters", "LockColumn", true},
    {"Common", "EnableChangeNotZero", false},
};

QString settingsKey(UserSettings::Option o)
{
    return UserSettings::section(o) + QLatin1Char('/') + UserSettings::key(o);
}
} // namespace

UserSettings::UserSettings(const QString &folder) : m_path(QDir(folder).filePath(kFileName))
{
    for (int i = 0; i < OptionCount; ++i)
        m_values[i] = kKeys[i].defaultOn;
}

QString UserSettings::section(Option o) { return QString::fromLatin1(kKeys[o].section); }
QString UserSettings::key(Option o) { return QString::fromLatin1(kKeys[o].key); }
bool UserSettings::defaultValue(Option o) { return kKeys[o].defaultOn; }

void UserSettings::load()
{
    QSettings ini(m_path, QSettings::IniFormat);
    for (int i = 0; i < OptionCount; ++i) {
        const auto o = static_cast<Option>(i);
        bool ok = false;
        const int number = ini.value(settingsKey(o)).toString().toInt(&ok);
        m_values[i] = ok ? number != 0 : defaultValue(o);
    }
}

QByteArray UserSettings::updatedIni(const QByteArray &current) const
{
    // Lines of the file are kept as they are; only the options' own lines
    // change, and missing ones are added at the end of their section.
    QList<QByteArray> lines = current.split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    for (int i = 0; i < OptionCount; ++i) {
        const auto o = static_cast<Option>(i);
        const QByteArray header = '[' + section(o).toLatin1() + ']';
        const QByteArray line = key(o).toLatin1() + (m_values[i] ? "=1" : "=0");
        int at = -1;
        int sectionEnd = -1;
        bool inSection = false;
        for (int n = 0; n < lines.size(); ++n) {
            const QByteArray t = lines.at(n).trimmed();
            if (t.startsWith('[')) {
                inSection = t == header;
                continue;
            }
            if (!inSection)
                continue;
            if (!t.isEmpty())
                sectionEnd = n;
            const int eq = int(t.indexOf('='));
            if (eq > 0 && t.left(eq).trimmed() == key(o).toLatin1())
                at = n;
        }
        if (at >= 0) {
            lines[at] = line;
        } else if (sectionEnd >= 0) {
            lines.insert(sectionEnd + 1, line);
        } else {
            const int headerAt = int(lines.indexOf(header));
            if (headerAt >= 0) {
                lines.insert(headerAt + 1, line);
            } else {
                if (!lines.isEmpty())
                    lines << QByteArray();
                lines << header << line;
            }
        }
    }
    return lines.join('\n') + '\n';
}

void UserSettings::save() const
{
    QFile current(m_path);
    const QByteArray before = current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
    current.close();

    QSaveFile file(m_path);
    file.setDirectWriteFallback(false);
    QString reason;
    const QByteArray bytes = updatedIni(before);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        reason = file.errorString();
        file.cancelWriting();
    } else if (!file.commit()) {
        reason = file.errorString();
    }
    if (!reason.isEmpty())
        throw SettingsError(QStringLiteral("Не удалось сохранить настройки в файл «%1». "
                                           "Проверьте права на запись в папку программы.\n%2")
                                .arg(QDir::toNativeSeparators(m_path), reason));
}

GridOptions UserSettings::annualGrid() const
{
    GridOptions g;
    g.footerRows = value(AnnualShowSum) ? 6 : 0;
    g.grouping = value(AnnualShowGroup);
    g.frozenColumns = value(AnnualLockColumn) ? 6 : 0;
    return g;
}

GridOptions UserSettings::quarterlyGrid() const
{
    GridOptions g;
    g.footerRows = value(QuarterShowSum) ? 6 : 0;
    g.grouping = value(QuarterShowGroup);
    g.frozenColumns = value(QuarterLockColumn) ? 8 : 0;
    return g;
}

} // namespace norva
