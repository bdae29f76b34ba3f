#pragma once

#include "report/core/reportpacket.h"

#include <QByteArray>
#include <QString>

#include <stdexcept>
#include <vector>

namespace norva {

class SupervisoryOfficeDirectory;

/// A report packet read back: what the organisation, its year and the
/// annual table get from it. Texts the packet does not carry stay empty.
struct ReadPacket
{
    QString version;          ///< Version of the root, as written
    ReportOrganisation org;   ///< from ORG_INFO (names and INN also from RPT_2TP_WASTE)
    ReportYear year;          ///< the year's requisites; "YEAR" always set, office left empty
    BurialFigures burial;     ///< NEXP_DISPFASIL, NEXP_BADDISPFASIL, SEXP_DISPFASIL
    QString officeFullName;   ///< ROSPRIR
    QString officeCode;       ///< RPN_TO
    std::vector<WasteRow> facts; ///< one per RPT_2TP_WASTE_FACT, in packet order

    /// The report year as a number.
    int yearNumber() const { return year.year.toInt(); }
};

/// The packet was refused; \a line is 0 when no line applies.
class PacketReadError : public std::runtime_error
{
public:
    PacketReadError(const QString &reason, qint64 line)
        : std::runtime_error(reason.toStdString()), m_reason(reason), m_line(line) {}
    QString reason() const { return m_reason; }
    qint64 line() const { return m_line; }

private:
    QString m_reason;
    qint64 m_line;
};

/// Reads a packet with the root DATA_PACKET_NI and DocType 3: ours and those
/// of other tools. Unknown elements are ignored and missing ones left empty;
/// the waste elements are taken by name. Throws PacketReadError for a text
/// that is not XML, another kind of document, an amount or a danger class
/// that is not a number, a duplicate FKKO code, a missing year or INN.
ReadPacket readReportPacket(const QByteArray &bytes);

/// "Файл «<file>», строка <n>: <reason>" (without the line part when none applies).
QString packetReadMessage(const QString &file, const PacketReadError &error);

/// Index of the office whose full name equals \a fullName, else of the one
/// whose code equals \a code (non-empty), else -1.
int findOfficeByNameOrCode(const SupervisoryOfficeDirectory &offices, const QString &fullName,
                           const QString &code);

/// The year's index, address and street from a joined address: the
/// organisation's own parts when \a joined is made of them; otherwise a
/// leading number as the index, and of the rest: all of it as the address
/// when it ends in ", " (no street), the text up to the next ", " as the
/// address and the remainder as the street, or all of it as the street.
void splitJoinedAddress(const QString &joined, const ReportOrganisation &org, ReportYear &year);

/// An OKATO code from its packet form: a text shorter than 11 characters
/// loses the "000" the packet appended ("000" gives the empty code).
QString okatoFromPacket(const QString &text);

/// Organisation size position (0–4) of a packet's ORG_SCALE code: "3"–"6"
/// give 1–4, anything else 0.
int orgScaleFromCode(const QString &code);

} // namespace norva
