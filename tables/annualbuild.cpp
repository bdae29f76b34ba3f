#include "tables/annualbuild.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "store/tdm.h"
#include "tables/annualtable.h"
#include "tables/tformchooserecord.h"

#include <QCoreApplication>
#include <QSqlQuery>
#include <QSqlRecord>

namespace norva {

namespace {

const QString kInsertFromQuarters = QStringLiteral(
    "INSERT INTO \"2TP\" ( ID_Org, ID_Year, Name, FKKO, DangerClass, GarbageOnStartPeriod, GarbageForPeriod, "
    "GarbageFromOtherOrgTotal, GarbageFromOtherOrgImport, GarbageUsing, GarbageInactive, GarbageToOtherOrgTotal, "
    "GarbageToOtherOrgToUsing, GarbageToOtherOrgToInactive, GarbageToOtherOrgToStorage, GarbageToOtherOrgToBurial, "
    "GarbageOnOwnObjectsTotal, GarbageOnOwnObjectsToStorage, GarbageOnOwnObjectsToBurial, GarbageOnEndPeriod )\n"
    "SELECT ID_Org, ID_Year, Name, FKKO, DangerClass, round(Sum(GarbageOnStartPeriod),3) As S1, "
    "round(Sum(GarbageForPeriod),3) As S2, round(Sum(GarbageFromOtherOrgTotal),3) As S3, "
    "round(Sum(GarbageFromOtherOrgImport),3) As S4, round(Sum(GarbageUsing),3) As S5, "
    "round(Sum(GarbageInactive),3) As S6, round(Sum(GarbageToOtherOrgTotal),3) As S7, "
    "round(Sum(GarbageToOtherOrgToUsing),3) As S8, round(Sum(GarbageToOtherOrgToInactive),3) As S9, "
    "round(Sum(GarbageToOtherOrgToStorage),3) As S10, round(Sum(GarbageToOtherOrgToBurial),3) As S11, "
    "round(Sum(GarbageOnOwnObjectsTotal),3) As S12, round(Sum(GarbageOnOwnObjectsToStorage),3) As S13, "
    "round(Sum(GarbageOnOwnObjectsToBurial),3) As S14, round(Sum(GarbageOnEndPeriod),3) As S15\n"
    "from \"2TP_QUARTERS\" \n"
    "Where ID_Year=?\n"
    " GROUP BY FKKO, ID_Org, ID_Year, Name, DangerClass");

} // namespace

AnnualBuild::AnnualBuild(TDM &dm, const WorkContext &ctx, AnnualTable &table, QObject *parent)
    : QObject(parent), m_dm(dm), m_ctx(ctx), m_table(table)
{
}

TFormChooseRecord *AnnualBuild::chooser()
{
    if (!m_chooser)
        m_chooser = new TFormChooseRecord(m_table.window());
    return m_chooser;
}

QObject *AnnualBuild::owner() const
{
    return m_table.window();
}

void AnnualBuild::sSB_MakeTable2TPClick()
{
    if (!requireYear(m_ctx, owner()))
        return;
    Database &db = m_dm.ConnectionData;
    int cnt = 0;
    {
        QSqlQuery q = db.exec(QStringLiteral("select count(*) as cnt from \"2TP_QUARTERS\" Where ID_Year=?"),
                              {m_ctx.yearId});
        if (q.next())
            cnt = q.value(QStringLiteral("cnt")).toInt();
    }
    if (cnt == 0) {
        showError(QStringLiteral("В квартальных таблицах отсутствуют данные для формирования годового отчета."), owner());
        return;
    }
    if (!confirm(QStringLiteral("Новые данные заменят уже имеющиеся за выбранный отчетный период. Продолжить?"), owner()))
        return;

    // Quarterly edits are written through as each cell is left, so nothing
    // is pending here. Delete and insert share one transaction: a failed
    // insert leaves the previous annual table in place.
    {
        Transaction t(db);
        db.exec(QStringLiteral("Delete from \"2TP\" Where ID_Year=?"), {m_ctx.yearId});
        db.exec(kInsertFromQuarters, {m_ctx.yearId});
        t.commit();
    }

    // The reload recomputes graphs 7, 12 and 15 of every row and stores them.
    m_table.loadTable2TP();
    emit tableBuilt();
}

void AnnualBuild::sSB_fillFromPrevYearClick()
{
    if (!requireYear(m_ctx, owner()))
        return;
    const KeyedListModel &years = m_dm.DataSetOrgYears;
    if (!years.hasCurrent())
        return;
    const int previousYear = years.value(QStringLiteral("YEAR")).toInt() - 1;

    Database &db = m_dm.ConnectionData;
    QVariant previousId;
    {
        QSqlQuery q = db.exec(QStringLiteral("Select * from Years where ID_Org=? and \"YEAR\"=?"),
                              {m_ctx.orgId, previousYear});
        if (q.next())
            previousId = q.value(QStringLiteral("_ID_YEAR"));
    }
    if (!previousId.isValid()) {
        messenger().show({kCaptionMessage, MsgIcon::Information, MsgButtons::Ok,
                          QStringLiteral("Данные по предыдущему году отсутствуют."), {}},
                         owner());
        return;
    }
    if (!confirm(QStringLiteral("Графа 1 «Наличие отходов на начало отчетного года» будет заполнена данными по "
                                "соответствующим веществам с прошлого года. Продолжить?"),
                 owner()))
        return;

    TFormChooseRecord *dialog = chooser();
    dialog->usedRecords.clear();

    AnnualTableModel &model = m_table.model();
    if (!model.isOpen() || model.yearId() != m_ctx.yearId)
        m_table.loadTable2TP();

    const int startColumn = int(graphColumn(1));
    for (int r = 0; r < model.rowCount(); ++r) {
        QCoreApplication::processEvents();
        if (r >= model.rowCount())
            break;
        const WasteRow row = model.row(r);
        if (!row.fkko || !row.dangerClass)
            continue;

        QList<QSqlRecord> candidates;
        {
            QSqlQuery q = db.exec(QStringLiteral("Select * from \"2TP\" where ID_Year=? and FKKO=? and DangerClass=?"),
                                  {previousId, *row.fkko, *row.dangerClass});
            while (q.next())
                candidates.append(q.record());
        }
        if (candidates.isEmpty())
            continue;

        if (candidates.size() == 1) {
            const QVariant end = candidates.first().value(QStringLiteral("GARBAGEONENDPERIOD"));
            // Saved through the annual table: rounding, recomputation, totals.
            model.setData(model.index(r, startColumn), end.isNull() ? 0.0 : end.toDouble());
            continue;
        }

        if (!row.id)
            continue;
        QSqlRecord current;
        {
            QSqlQuery q = db.exec(QStringLiteral("Select * from \"2TP\" where \"_ID_2TP\"=?"), {*row.id});
            if (!q.next())
                continue;
            current = q.record();
        }
        dialog->choose(db, current, candidates);
    }

    m_table.closeTables();
    m_table.loadTable2TP();
}

} // namespace norva
