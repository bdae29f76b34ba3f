/*
 * Brings packet files in over two steps. prepare opens and parses a file, matches its office by
 * full name or code and asks the repository where the packet goes, writing nothing. import then
 * brings a readable prepared packet in through the repository. Every refusal becomes text that
 * names the file, so callers only show the result.
 */
#include "report/batch/packetimporter.h"

#include "report/core/supervisoryoffice.h"
#include "store/dberror.h"

#include <QDir>
#include <QFile>

namespace norva {

QString annualTableFilledText(const QString &file, int year, int rows)
{
    return QStringLiteral("Файл «%1»: годовая таблица за %2 год уже заполнена (строк: %3) и не заменена.")
        .arg(QDir::toNativeSeparators(file))
        .arg(year)
        .arg(rows);
}

PreparedPacket PacketImporter::prepare(const QString &file)
{
    PreparedPacket p;
    p.file = file;
    const QString shown = QDir::toNativeSeparators(file);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly)) {
        p.error = QStringLiteral("Файл «%1»: не удалось открыть.\n%2").arg(shown, f.errorString());
        return p;
    }
    try {
        p.packet = readReportPacket(f.readAll());
    } catch (const PacketReadError &e) {
        p.error = packetReadMessage(shown, e);
        return p;
    }
    // An office that cannot be matched leaves the short name empty; the packet stays readable.
    const int office = findOfficeByNameOrCode(m_offices, p.packet.officeFullName, p.packet.officeCode);
    if (office >= 0)
        p.officeShortName = m_offices.at(office).shortName;
    try {
        p.place = PacketImportRepository(m_db).place(p.packet.org.inn, p.packet.org.kpp, p.packet.yearNumber());
    } catch (const DbError &e) {
        p.error = QStringLiteral("Файл «%1»: %2").arg(shown, e.message());
        return p;
    }
    // Set only once every step above has passed; any earlier return leaves it false with an error.
    p.readable = true;
    return p;
}

PacketFileResult PacketImporter::import(const PreparedPacket &prepared, bool replace)
{
    PacketFileResult r;
    r.file = prepared.file;
    r.inn = prepared.packet.org.inn;
    r.kpp = prepared.packet.org.kpp;
    r.year = prepared.packet.yearNumber();
    // The identity fields are filled even for a refused file, from whatever the packet read left
    // in them.
    if (!prepared.readable) {
        r.error = prepared.error;
        return r;
    }
    const QString shown = QDir::toNativeSeparators(prepared.file);
    try {
        r.result = PacketImportRepository(m_db).import(prepared.packet, prepared.officeShortName, replace);
    } catch (const AnnualTableNotEmpty &e) {
        r.error = annualTableFilledText(prepared.file, r.year, e.rows());
        return r;
    } catch (const DbError &e) {
        r.error = QStringLiteral("Файл «%1»: %2").arg(shown, e.message());
        return r;
    }
    r.imported = true;
    // The warning comes only when the packet names an office and none matched; a packet with
    // neither name nor code imports silently. The full name is shown when present, otherwise the
    // code.
    if (prepared.officeShortName.isEmpty()
        && !(prepared.packet.officeFullName.isEmpty() && prepared.packet.officeCode.isEmpty()))
        r.warning = QStringLiteral("Орган Росприроднадзора из пакета («%1») не найден в справочнике: поле {Орган РПН} "
                                   "не заполнено.")
                        .arg(prepared.packet.officeFullName.isEmpty() ? prepared.packet.officeCode
                                                                      : prepared.packet.officeFullName);
    return r;
}

} // namespace norva
