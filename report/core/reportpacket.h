#pragma once

#include "report/core/supervisoryoffice.h"
#include "tables/core/wasterow.h"

#include <QByteArray>
#include <QIODevice>
#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace norva {

/// The organisation's requisites as stored in its ORGANIZATIONS row (and
/// shown by the organisation panel).
struct ReportOrganisation
{
    QString name;     ///< NAME
    QString sname;    ///< SNAME
    QString inn;      ///< INN
    QString kpp;      ///< KPP
    QString okato;    ///< OKATO
    QString index;    ///< ADDJ_INDEX as text, empty when NULL
    QString address;  ///< ADDRESS
    QString street;   ///< ADDJ_STREET
    QDate regDate;    ///< REG_DATE, invalid when NULL
    bool individ = false; ///< FINDIVID
    bool sepDiv = false;  ///< SEP_DIV
    int scale = 0;        ///< ORG_SCALE, 0–4 (NULL reads as 0)
};

/// The reporting year's requisites as stored in its YEARS row (and shown by
/// the year panel).
struct ReportYear
{
    QString year;          ///< "YEAR" in decimal, empty when NULL
    QString okato;         ///< OKATO
    QString okpo;          ///< OKPO
    QString okved;         ///< OKVED
    QString index;         ///< ADDJ_INDEX as text, empty when NULL
    QString address;       ///< ADDRESS
    QString street;        ///< ADDJ_STREET
    QString phone;         ///< PHONENUMBER (the organisation's telephone)
    QString director;      ///< DIRECTOR
    QString compilerPost;  ///< COMPILEDFORMPOST
    QString compilerName;  ///< COMPILEDFORMNAME
    QString compilerPhone; ///< COMPILERPHONE
    QString office;        ///< ROSPRIR: short name of the receiving office
    QDate documentDate;    ///< DOCUMENTDATE, invalid when NULL
};

/// Burial-object figures of the year, read afresh when the packet is built.
struct BurialFigures
{
    std::optional<double> number;       ///< NUMBEROFBURIALOBJECTS
    std::optional<double> numberNotStd; ///< NUMBEROFBURIALOBJECTSNOTSTD
    std::optional<double> area;         ///< AREAOFBURIALOBJETS
};

/// Takes the fact rows of a packet one at a time.
using PacketFactVisitor = std::function<void(const WasteRow &)>;

/// Everything the report packet is made of.
struct ReportPacketInput
{
    ReportOrganisation org;
    ReportYear year;
    BurialFigures burial;
    SupervisoryOffice office;    ///< the receiving office found for year.office
    std::vector<WasteRow> facts; ///< the year's annual rows, in database order
    QDateTime moment;            ///< generation moment (ExpDate)
    /// When set, the rows come from here instead of facts, handed to the
    /// visitor in database order as they are read; factCount is their
    /// number as far as progress is told.
    std::function<void(const PacketFactVisitor &)> factSource;
    int factCount = 0;
};

/// The packet was refused: a value holds characters XML cannot carry
/// (control characters, non-characters, a broken surrogate pair).
class PacketError : public std::runtime_error
{
public:
    explicit PacketError(const QString &reason) : std::runtime_error(reason.toStdString()), m_reason(reason) {}
    QString reason() const { return m_reason; }

private:
    QString m_reason;
};

/// Told how many fact rows of how many are in the document so far: once with
/// 0 before the first row, then after each row.
using PacketProgress = std::function<void(int done, int total)>;

/// The packet document without the byte order mark: UTF-8, declaration
/// `<?xml version="1.0" encoding="utf-8"?>`, one element per line, indented.
/// Nothing is dropped silently: throws PacketError when a value cannot be
/// written as it is.
QByteArray reportPacketDocument(const ReportPacketInput &input, const PacketProgress &progress = {});

/// Writes the packet file's bytes (the byte order mark, then the document)
/// into \a device as they are made, and returns the number of fact rows
/// written. Throws PacketError as reportPacketDocument() does; a device that
/// fails to take the bytes is the caller's to notice.
int writeReportPacketTo(QIODevice &device, const ReportPacketInput &input, const PacketProgress &progress = {});

/// The packet file's bytes: EF BB BF followed by reportPacketDocument().
QByteArray buildReportPacket(const ReportPacketInput &input);

/// The UTF-8 byte order mark written in front of the packet.
QByteArray packetByteOrderMark();

/// True when nothing is left of \a text once leading and trailing spaces and
/// control characters are removed.
bool emptyAfterTrimming(const QString &text);

/// Texts of the failed required-requisite tests, in this order: name, short
/// name, INN, KPP, OKATO, index, address, street, office. Any failure blocks
/// the report.
QStringList requiredFindings(const ReportOrganisation &org, const ReportYear &year);

/// Texts of the failed desirable-requisite tests, in this order: OKVED,
/// official's post, name, telephone, document date. The user may go on.
QStringList desirableFindings(const ReportYear &year);

/// Texts of the requisites and waste rows that hold control characters, one
/// line each: the organisation's fields, the year's fields, then the rows
/// (named by their FKKO code, or their name when the code is empty). Any
/// such finding blocks the report, as those of requiredFindings() do.
QStringList controlCharacterFindings(const ReportOrganisation &org, const ReportYear &year,
                                     const std::vector<WasteRow> &facts);

/// The error listing \a findings of requiredFindings().
QString requiredFindingsMessage(const QStringList &findings);

/// The question listing \a findings of desirableFindings().
QString desirableFindingsQuestion(const QStringList &findings);

} // namespace norva
