/*
 * Maps DisposalObject values to and from rows of ObjectsNV on the TDM's ConnectionData, always in
 * one column order: identifier, name, ID_NV, year, quarter, then the flag columns of kFlagFields.
 * read() with objectOf() and insert() with update() all depend on that shared order, so a flag
 * column has to be added to kFlagFields in ObjectFlag order. New identifiers are drawn from
 * GEN_ID_OBJECTSNV by newObjectId(). add() and copyToNextQuarter() call lockYear() on the year
 * before inserting, and update(), remove() and copyToNextQuarter() each open a Transaction of
 * their own.
 */
#include "store/disposalobjectrepository.h"

#include "store/ownerlock.h"
#include "store/tdm.h"

#include <QSqlQuery>

namespace norva {

namespace {

// Columns of the flags in ObjectFlag order.
const char *const kFlagFields[kObjectFlagCount] = {"ISUSED",         "ISINACTIVE",    "ISSTORAGE",    "ISBURIAL",
                                                   "ISOTHERSTORAGE", "ISOTHERBURIAL", "ISOWNSTORAGE", "ISOWNBURIAL"};

// Joins the flag column names in kFlagFields order, e.g. "ISUSED, ISINACTIVE, …, ISOWNBURIAL", so
// the flag values of a select start at column 5.
QString flagList()
{
    QStringList fields;
    for (const char *f : kFlagFields)
        fields << QString::fromLatin1(f);
    return fields.join(QStringLiteral(", "));
}

// The one-character domain holds "T" or "F".
QVariant flagValue(bool on)
{
    return on ? QStringLiteral("T") : QStringLiteral("F");
}

// An absent value binds as a NULL of type int, so ID_NV is stored as NULL rather than as 0.
QVariant nullableInt(const std::optional<int> &v)
{
    return v ? QVariant(*v) : QVariant(QMetaType::fromType<int>());
}

// Expects the column order of read(): 0 identifier, 1 name, 2 ID_NV, 3 year, 4 quarter, then one
// flag column per ObjectFlag from 5. A flag is true only when its trimmed text equals "T",
// ignoring case, so NULL, "F" or any other text reads as false. ID_NV stays unset when its column
// is NULL.
DisposalObject objectOf(const QSqlQuery &q)
{
    DisposalObject o;
    o.id = q.value(0).toInt();
    o.name = textOf(q.value(1));
    if (!q.value(2).isNull())
        o.idNv = q.value(2).toInt();
    o.yearId = q.value(3).toInt();
    o.quarter = q.value(4).toInt();
    for (int f = 0; f < kObjectFlagCount; ++f)
        o.flags.at(std::size_t(f)) = textOf(q.value(5 + f)).trimmed().compare(QLatin1String("T"), Qt::CaseInsensitive) == 0;
    return o;
}

// Rows are ordered by identifier, and identifiers come from a generator stepped by 1, so the order
// follows insertion.
QVector<DisposalObject> read(Database &db, int yearId, int quarter)
{
    QSqlQuery q = db.exec(QStringLiteral("select \"_ID_OBJECTNV\", NAMENV, ID_NV, ID_YEAR, QUARTER, %1 from ObjectsNV "
                                         "where ID_Year = ? and Quarter = ? order by \"_ID_OBJECTNV\"")
                              .arg(flagList()),
                          {yearId, quarter});
    QVector<DisposalObject> objects;
    while (q.next())
        objects.append(objectOf(q));
    return objects;
}

// Dereferences o.id, so the identifier must be set first, as add() and copyToNextQuarter() do. One
// "?" is generated per bound value, so the placeholder count follows the flag count: 5 fixed
// values plus 8 flags give 13 marks.
void insert(Database &db, const DisposalObject &o)
{
    QVariantList values{*o.id, textParam(o.name), nullableInt(o.idNv), o.yearId, o.quarter};
    for (bool on : o.flags)
        values << flagValue(on);
    QStringList marks;
    for (int i = 0; i < values.size(); ++i)
        marks << QStringLiteral("?");
    db.exec(QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", NAMENV, ID_NV, ID_YEAR, QUARTER, %1) values (%2)")
                .arg(flagList(), marks.join(QStringLiteral(", "))),
            values);
}

// Steps the generator by one and returns the new value. An invalid result means no row came back
// and is turned into a DbError.
int newObjectId(Database &db)
{
    const QVariant v = db.scalar(QStringLiteral("select GEN_ID(GEN_ID_OBJECTSNV, 1) from RDB$DATABASE"));
    if (!v.isValid())
        throw DbError(QStringLiteral("Генератор не вернул значение."));
    return v.toInt();
}

} // namespace

DisposalObjectRepository::DisposalObjectRepository(TDM &dm) : m_dm(dm) {}

QVector<DisposalObject> DisposalObjectRepository::objects(int yearId, int quarter)
{
    return read(m_dm.ConnectionData, yearId, quarter);
}

// When the caller already has a transaction open, the insert joins it and the caller decides on
// the commit. Otherwise the local Transaction commits here.
DisposalObject DisposalObjectRepository::add(DisposalObject object)
{
    Database &db = m_dm.ConnectionData;
    object.id = newObjectId(db);
    // A caller's transaction holds the lock until it ends; else one of its own.
    std::optional<Transaction> own;
    if (!db.inTransaction())
        own.emplace(db);
    lockYear(db, object.yearId);
    insert(db, object);
    if (own)
        own->commit();
    return object;
}

namespace {

// The name and flags as the update binds them, in its order.
QVariantList editedValues(const DisposalObject &o)
{
    QVariantList values{textParam(o.name)};
    for (bool on : o.flags)
        values << flagValue(on);
    return values;
}

} // namespace

// Only the name and flags are compared and written, so a change that someone else made to ID_NV,
// the year or the quarter does not count as a conflict. Any throw leaves t uncommitted.
void DisposalObjectRepository::update(const DisposalObject &object, const std::optional<DisposalObject> &asRead)
{
    Database &db = m_dm.ConnectionData;
    Transaction t(db);
    if (asRead) {
        // Locked until the commit, so nobody changes the row between the look and the write.
        QSqlQuery q = db.exec(QStringLiteral("select \"_ID_OBJECTNV\", NAMENV, ID_NV, ID_YEAR, QUARTER, %1 from ObjectsNV "
                                             "where \"_ID_OBJECTNV\" = ? with lock")
                                  .arg(flagList()),
                              {nullableInt(asRead->id)});
        // No row means the object was deleted meanwhile; different name or flags mean it was
        // edited meanwhile.
        if (!q.next() || editedValues(objectOf(q)) != editedValues(*asRead))
            throw rowChangedError();
    }
    // Builds "NAMENV = ?, ISUSED = ?, …" in the order of editedValues(). The identifier is bound
    // last, for the where clause.
    QStringList sets{QStringLiteral("NAMENV = ?")};
    for (const char *f : kFlagFields)
        sets << QString::fromLatin1(f) + QStringLiteral(" = ?");
    QVariantList values = editedValues(object);
    values << nullableInt(object.id);
    QSqlQuery q = db.exec(QStringLiteral("update ObjectsNV set %1 where \"_ID_OBJECTNV\" = ?")
                              .arg(sets.join(QStringLiteral(", "))),
                          values);
    // Catches a row that disappeared, also when asRead was not given.
    if (q.numRowsAffected() == 0)
        throw rowChangedError();
    t.commit();
}

// Counts the rows of 2TP_QUARTERS that point at object id, e.g. so a caller can warn before
// remove().
int DisposalObjectRepository::rowsOn(int id)
{
    return m_dm.ConnectionData
        .scalar(QStringLiteral("select count(*) from \"2TP_QUARTERS\" where ID_OBJECTNV = ?"), {id})
        .toInt();
}

void DisposalObjectRepository::remove(int id)
{
    Database &db = m_dm.ConnectionData;
    Transaction t(db);
    // The rows of 2TP_QUARTERS that point at the object are cleared first, in the same
    // transaction, so they are kept but no longer name it.
    db.exec(QStringLiteral("update \"2TP_QUARTERS\" set ID_OBJECTNV = NULL where ID_OBJECTNV = ?"), {id});
    db.exec(QStringLiteral("delete from ObjectsNV where \"_ID_OBJECTNV\" = ?"), {id});
    t.commit();
}

int DisposalObjectRepository::copyToNextQuarter(int yearId, int quarter)
{
    // Only quarters 1 to 3 have a next quarter in the same year. Any other value returns 0 without
    // touching the database.
    if (quarter < 1 || quarter > 3)
        return 0;
    Database &db = m_dm.ConnectionData;
    Transaction t(db);
    lockYear(db, yearId);
    const QVector<DisposalObject> source = read(db, yearId, quarter);
    QVector<DisposalObject> present = read(db, yearId, quarter + 1);
    // Names are compared trimmed and ignoring case, so " Pit A" and "pit a" count as the same
    // name.
    auto isPresent = [&present](const QString &name) {
        for (const DisposalObject &o : present) {
            if (o.name.trimmed().compare(name.trimmed(), Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    };
    int copied = 0;
    // o is a copy, so its ID_NV and flags carry over while the source row stays unchanged.
    for (DisposalObject o : source) {
        if (isPresent(o.name))
            continue;
        o.id = newObjectId(db);
        o.quarter = quarter + 1;
        insert(db, o);
        // Adding the copy to present means that a name appearing twice in the source quarter is
        // copied only once.
        present.append(o);
        ++copied;
    }
    t.commit();
    return copied;
}

} // namespace norva
