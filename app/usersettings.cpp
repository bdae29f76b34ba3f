/*
 * Holds the program's on/off options in memory and keeps them in settings.ini in a given folder.
 * The constructor takes defaults from the kKeys table, and load reads each option back through
 * QSettings. save reads the file's raw bytes, rewrites only the options' own lines and replaces
 * the file through QSaveFile, so other sections and keys survive. saveWorkConnection edits the
 * connection section of the same file the same way. annualGrid and quarterlyGrid turn the stored
 * options into grid layout numbers.
 */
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

// The table is indexed by the Option value, so its entry order must match the Option enum;
// section(), key() and defaultValue() index it directly.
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
    // For example, the first table entry gives "2TP_Form/ShowSum", the path QSettings uses for key
    // ShowSum under [2TP_Form].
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
        // The value is read as text and converted: "0" gives false, while "1" or "2" gives true. A
        // missing key or text such as "yes" fails toInt, so that option keeps its default.
        const int number = ini.value(settingsKey(o)).toString().toInt(&ok);
        m_values[i] = ok ? number != 0 : defaultValue(o);
    }
}

namespace {

/// Sets "key=value" in \a section of the ini file's \a lines: the key's line
/// is replaced, or a new line goes at the end of its section (which is added
/// at the end of the file when missing). Other lines stay as they are.
void setIniLine(QList<QByteArray> &lines, const QByteArray &section, const QByteArray &key, const QByteArray &value)
{
    const QByteArray header = '[' + section + ']';
    const QByteArray line = key + '=' + value;
    int at = -1;
    int sectionEnd = -1;
    bool inSection = false;
    // Section headers switch inSection on or off. sectionEnd keeps the last non-blank line of the
    // wanted section, so a new key lands before any blank lines that follow it. If the key occurs
    // twice, the later line is replaced. For example, with "[Common]", "A=1", "", "[Quarters]" and
    // key B, sectionEnd is 1 and "B=…" goes in at index 2.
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
        // Requiring eq > 0 skips lines that start with '=', which have no key.
        if (eq > 0 && t.left(eq).trimmed() == key)
            at = n;
    }
    if (at >= 0) {
        lines[at] = line;
    } else if (sectionEnd >= 0) {
        lines.insert(sectionEnd + 1, line);
    } else {
        const int headerAt = int(lines.indexOf(header));
        // A header with no lines under it gets the key right after it.
        if (headerAt >= 0) {
            lines.insert(headerAt + 1, line);
        } else {
            // A blank line separates the new section only when the file already has content.
            if (!lines.isEmpty())
                lines << QByteArray();
            lines << header << line;
        }
    }
}

QList<QByteArray> iniLines(const QByteArray &current)
{
    QList<QByteArray> lines = current.split('\n');
    // Splitting text that ends in '\n' leaves an empty last element. It is dropped so that join
    // plus '\n' does not add a blank line on every save.
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    return lines;
}

QByteArray readIni(const QString &path)
{
    QFile current(path);
    // A missing or unreadable file gives empty bytes, so the settings are written from scratch.
    return current.open(QIODevice::ReadOnly) ? current.readAll() : QByteArray();
}

/// Replaces \a path with \a bytes through a temporary file; throws SettingsError.
void writeIni(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    // With the fallback off, QSaveFile fails instead of writing straight into the target, so the
    // old file is never left half written. A short write counts as a failure too, and
    // cancelWriting discards the temporary file.
    file.setDirectWriteFallback(false);
    QString reason;
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
        reason = file.errorString();
        file.cancelWriting();
    } else if (!file.commit()) {
        reason = file.errorString();
    }
    if (!reason.isEmpty())
        throw SettingsError(QStringLiteral("Не удалось сохранить настройки в файл «%1». "
                                           "Проверьте права на запись в папку программы.\n%2")
                                .arg(QDir::toNativeSeparators(path), reason));
}

} // namespace

QByteArray UserSettings::updatedIni(const QByteArray &current) const
{
    // Lines of the file are kept as they are; only the options' own lines
    // change, and missing ones are added at the end of their section.
    QList<QByteArray> lines = iniLines(current);
    for (int i = 0; i < OptionCount; ++i) {
        const auto o = static_cast<Option>(i);
        setIniLine(lines, section(o).toLatin1(), key(o).toLatin1(), m_values[i] ? "1" : "0");
    }
    return lines.join('\n') + '\n';
}

void UserSettings::save() const
{
    writeIni(m_path, updatedIni(readIni(m_path)));
}

void saveWorkConnection(const QString &folder, const WorkConnection &where)
{
    const QString path = QDir(folder).filePath(UserSettings::kFileName);
    QList<QByteArray> lines = iniLines(readIni(path));
    const QByteArray section = WorkConnection::kSection.toLatin1();
    setIniLine(lines, section, "Host", where.host.trimmed().toUtf8());
    // A port of zero or below is written as an empty value, and the key is still present.
    setIniLine(lines, section, "Port", where.port > 0 ? QByteArray::number(where.port) : QByteArray());
    setIniLine(lines, section, "Path", where.path.trimmed().toUtf8());
    writeIni(path, lines.join('\n') + '\n');
}

GridOptions UserSettings::annualGrid() const
{
    GridOptions g;
    // Sums take 6 footer rows, and locking freezes 6 columns here but 8 in quarterlyGrid, the same
    // numbers as TMF's quarterlyGrid default {6, true, 8}.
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
