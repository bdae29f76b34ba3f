/*
 * Each function re-selects the owner's row with a lock inside the caller's running transaction;
 * finding no row means the owner was deleted, and the user's message goes out as a Conflict.
 */
#include "store/ownerlock.h"

#include "store/database.h"

namespace norva {

void lockOrganisation(Database &db, const QVariant &orgId)
{
    if (!db.exec(QStringLiteral("select \"_ID_ORG\" from Organizations where \"_ID_ORG\" = ? with lock"), {orgId})
             .next())
        throw DbError(QStringLiteral("Организация удалена другим пользователем. Изменения не сохранены."),
                      DbError::Kind::Conflict);
}

void lockYear(Database &db, const QVariant &yearId)
{
    if (!db.exec(QStringLiteral("select \"_ID_YEAR\" from Years where \"_ID_YEAR\" = ? with lock"), {yearId}).next())
        throw DbError(QStringLiteral("Отчетный период удален другим пользователем. Изменения не сохранены."),
                      DbError::Kind::Conflict);
}

} // namespace norva
