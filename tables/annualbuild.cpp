#include "tables/annualbuild.h"

#include "common/contextchecks.h"
#include "common/messages.h"
#include "store/tdm.h"
#include "tables/annualtable.h"
#include "tables/tformchooserecord.h"


namespace norva {

AnnualBuild::AnnualBuild(TDM &dm, const WorkContext &ctx, AnnualTable &table, QObject *parent)
    : QObject(parent), m_dm(dm), m_store(dm), m_ctx(ctx), m_table(table)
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
    if (m_store.quarterRowCount(m_ctx.yearId) == 0) {
        showError(QStringLiteral("В квартальных таблицах отсутствуют данные для формирования годового отчета."), owner());
        return;
    }
    if (!confirm(QStringLiteral("Новые данные заменят уже имеющиеся за выбранный отчетный период. Продолжить?"), owner()))
        return;

    // Quarterly edits are written through as each cell is left, so nothing
    // is pending here; a failed build leaves the previous annual table in place.
    m_store.buildAnnualFromQuarters(m_ctx.yearId);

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

    const std::optional<int> previousId = m_store.yearId(m_ctx.orgId, previousYear);
    if (!previousId) {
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

    // Every question is asked first; the rows are written together at the
    // end, so a failure or an interruption leaves no row carried.
    QVector<WasteRow> carried;
    for (int r = 0; r < model.rowCount(); ++r) {
        const WasteRow row = model.row(r);
        if (!row.fkko || !row.dangerClass || !row.id)
            continue;

        const QVector<WasteRow> candidates = m_store.annualRowsOf(*previousId, *row.fkko, *row.dangerClass);
        if (candidates.isEmpty())
            continue;

        if (candidates.size() == 1) {
            // As typed into the annual table: rounding, save rules, recomputation.
            WasteRow typed = row;
            typed.graph(1) = candidates.first().graphValue(15);
            carried << model.savedForm(typed);
            continue;
        }

        std::optional<WasteRow> current = m_store.annualRow(*row.id);
        if (!current)
            continue;
        const std::optional<WasteRow> chosen = dialog->choose(*current, candidates);
        if (!chosen)
            continue;
        // Taken as the previous year stored it, unrounded.
        current->graph(1) = chosen->graph(15);
        recalcAnnual(*current);
        carried << *current;
    }
    m_store.updateRows(WasteGrid::Annual, carried);

    m_table.closeTables();
    m_table.loadTable2TP();
}

} // namespace norva
