#pragma once

#include <QString>
#include <QStringList>

#include <vector>

namespace norva {

/// One office of the supervisory authority for natural resource use.
struct SupervisoryOffice
{
    QString fullName;  ///< official name, written into the report packet
    QString shortName; ///< name the user picks and the year stores; the lookup key
    QString code;      ///< office code in digits, empty for an office that no longer acts

    /// True when the office still acts (its code is not empty).
    bool isActive() const { return !code.isEmpty(); }
};

/// Said when an office that no longer acts is chosen or written into a packet.
inline const QString kOfficeInactiveWarning = QStringLiteral(
    "Указанный орган Росприроднадзора не действует!\nДля передачи отчета через портал приема отчетности "
    "выберите действующий орган Росприроднадзора.");

/// Follows the short name of an office that no longer acts in the office picker.
inline const QString kOfficeInactiveMark = QStringLiteral(" (не действует)");

/// The fixed directory of the 92 supervisory offices, in directory order.
/// Built complete by the constructor; never changes afterwards.
class SupervisoryOfficeDirectory
{
public:
    /// Number of entries.
    static constexpr int kEntryCount = 92;

    SupervisoryOfficeDirectory();

    /// Number of entries (kEntryCount).
    int count() const { return int(m_entries.size()); }

    /// Entry at \a index (0-based directory position).
    const SupervisoryOffice &at(int index) const { return m_entries.at(std::size_t(index)); }

    /// Index of the first entry whose short name equals \a shortName exactly
    /// (case-sensitive, no trimming), or -1. An empty text never matches.
    int findByShortName(const QString &shortName) const;

    /// Whether the entry at \a index still acts (non-empty code).
    bool isActive(int index) const { return at(index).isActive(); }

    /// All short names in the office picker's order: alphabetical without
    /// regard to case.
    QStringList pickerShortNames() const;

    /// Whether the office named \a shortName acts; true for a name not in the directory.
    bool isActiveName(const QString &shortName) const;

    /// True when \a shortName holds every word of \a search, in any order,
    /// ignoring case and "ё"/"е": the office picker's search.
    static bool pickerMatches(const QString &shortName, const QString &search);

    /// Index in \a names of the first item equal to \a text ignoring case,
    /// or -1: the item the office picker preselects.
    static int pickerIndexOf(const QStringList &names, const QString &text);

private:
    std::vector<SupervisoryOffice> m_entries;
};

} // namespace norva
