#pragma once

#include "report/core/packetreader.h"
#include "store/packetimport.h"

#include <QString>
#include <QStringList>

namespace norva {

class Database;
class SupervisoryOfficeDirectory;

/// One packet file read and placed, ready to go in (or refused).
struct PreparedPacket
{
    QString file;             ///< the path as given
    bool readable = false;    ///< false: see error, nothing is written
    QString error;            ///< the refusal in the user's words, naming the file
    ReadPacket packet;
    QString officeShortName;  ///< the receiving office found by full name or code (empty when none)
    PacketPlace place;        ///< where the packet goes now
};

/// What happened to one packet file.
struct PacketFileResult
{
    QString file;
    bool imported = false;
    QString error;            ///< why the file was refused (naming it)
    QString warning;          ///< imported, with something left out
    PacketImportResult result;
    QString inn;
    QString kpp;
    int year = 0;
};

/// Reads packet files and brings them into the work database; the ribbon's
/// import and the command line's share it.
class PacketImporter
{
public:
    PacketImporter(Database &work, const SupervisoryOfficeDirectory &offices) : m_db(work), m_offices(offices) {}

    /// Reads \a file and finds where it goes; writes nothing.
    PreparedPacket prepare(const QString &file);

    /// Brings \a prepared in as one transaction; the year's annual rows are
    /// replaced only when \a replace. A refusal leaves the database as it was.
    PacketFileResult import(const PreparedPacket &prepared, bool replace);

private:
    Database &m_db;
    const SupervisoryOfficeDirectory &m_offices;
};

/// "Файл «<file>»: годовая таблица ... уже заполнена ..." for a refused replacement.
QString annualTableFilledText(const QString &file, int year, int rows);

} // namespace norva
