#include "app/usersettings.h"

#include <QDir>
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

void UserSettings::save() const
{
    QSettings ini(m_path, QSettings::IniFormat);
    for (int i = 0; i < OptionCount; ++i) {
        const auto o = static_cast<Option>(i);
        ini.setValue(settingsKey(o), m_values[i] ? QStringLiteral("1") : QStringLiteral("0"));
    }
    ini.sync();
    if (ini.status() != QSettings::NoError)
        throw SettingsError(QStringLiteral("Не удалось сохранить настройки в файл «%1». "
                                           "Проверьте права на запись в папку программы.")
                                .arg(QDir::toNativeSeparators(m_path)));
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
