/*
 * Checks concurrent use of one server database. Each Table opens an annual or quarterly model
 * through its own workstation TDM. storeRow writes starting rows through WasteTableRepository. The
 * tests show that a write based on a stale copy is refused with a Conflict DbError and leaves the
 * other workstation's change in place, that F5 rereads rows and footer totals, and that rows or
 * own wastes added under a year or organisation deleted elsewhere are refused without leaving
 * orphans.
 */
#include "store/orgrepository.h"
#include "store/ownwastemodel.h"
#include "store/wastetablerepository.h"
#include "store/yearrepository.h"
#include "support/sharedworld.h"
#include "tables/annualtable.h"
#include "tables/annualtablemodel.h"
#include "tables/quarterlytablemodel.h"
#include "tables/wastefooter.h"

#include <QTableView>

#include <QtTest>

using namespace norva;
using norva::test::FbServer;
using norva::test::SharedWorld;

namespace {

int graphCol(int g) { return int(graphColumn(g)); }

// Conflict messages must start with this text; more may follow it.
const QString kChanged = QStringLiteral("Данные изменены другим пользователем.");

/// A stored annual row of 2023 with graph 2 = \a amount, written by \a dm.
WasteRow storeRow(TDM &dm, const SharedWorld &w, WasteGrid kind, const QString &fkko, double amount)
{
    WasteTableRepository repo(dm);
    WasteRow row;
    // The id is taken from the repository before the insert, so the returned row carries the id it
    // was stored under.
    row.id = repo.newRowId(kind);
    row.idOrg = w.org;
    row.idYear = w.year;
    row.name = QStringLiteral("Отход");
    row.fkko = fkko;
    row.dangerClass = 3;
    row.graph(2) = amount;
    // Quarterly rows go into quarter 1, the quarter every quarterly Table opens.
    if (kind == WasteGrid::Quarterly)
        row.quarter = 1;
    repo.insertRow(kind, row);
    return row;
}

/// An open waste table of either kind over one workstation's data module.
struct Table
{
    // dm is declared before model, so model is destroyed first. Model holds a reference to *dm and
    // must not outlive it.
    std::unique_ptr<TDM> dm;
    std::unique_ptr<WasteTableModel> model;

    Table(const SharedWorld &w, WasteGrid kind) : dm(w.workstation())
    {
        if (kind == WasteGrid::Annual) {
            auto *m = new AnnualTableModel(*dm);
            m->open(w.org, w.year);
            model.reset(m);
        } else {
            auto *m = new QuarterlyTableModel(*dm);
            m->open(w.org, w.year, 1);
            model.reset(m);
        }
    }

    void edit(int row, int graph, const QString &text)
    {
        QVERIFY(model->setData(model->index(row, graphCol(graph)), text));
    }
    QString shown(int row, int graph) const { return model->data(model->index(row, graphCol(graph))).toString(); }
};

} // namespace

/// Two workstations with the same waste table open on one server database.
class TestSharedTable : public QObject
{
    Q_OBJECT

    FbServer server;

private slots:
    // The server is started once and shared by every test function. If it fails to start, its
    // reason is printed.
    void initTestCase()
    {
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
    }

    // Each row picks the grid kind and whether each workstation edits or deletes. The second
    // workstation's action always comes after the first's.
    void staleWriteIsRefusedAndTheTableRereads_data()
    {
        QTest::addColumn<int>("grid");
        QTest::addColumn<bool>("firstDeletes");
        QTest::addColumn<bool>("secondDeletes");
        const int annual = int(WasteGrid::Annual);
        QTest::newRow("annual: edit after the other's edit") << annual << false << false;
        QTest::newRow("annual: edit after the other's deletion") << annual << true << false;
        QTest::newRow("annual: deletion after the other's edit") << annual << false << true;
        QTest::newRow("annual: deletion after the other's deletion") << annual << true << true;
        QTest::newRow("quarterly: edit after the other's edit") << int(WasteGrid::Quarterly) << false << false;
    }

    // Both Tables read the row before either one writes, so the second holds a stale copy. The
    // first's write must succeed and the second's must throw.
    void staleWriteIsRefusedAndTheTableRereads()
    {
        QFETCH(int, grid);
        QFETCH(bool, firstDeletes);
        QFETCH(bool, secondDeletes);
        const auto kind = WasteGrid(grid);
        SharedWorld w(server);
        storeRow(*w.workstation(), w, kind, QStringLiteral("11111111003"), 1.0);
        Table first(w, kind);
        Table second(w, kind);
        QCOMPARE(second.model->rowCount(), 1);

        if (firstDeletes)
            first.model->removeWasteRow(0);
        else
            first.edit(0, 2, QStringLiteral("7"));

        try {
            if (secondDeletes)
                second.model->removeWasteRow(0);
            else
                second.edit(0, 4, QStringLiteral("9"));
            QFAIL("the stale write went through");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
            QVERIFY2(e.message().startsWith(kChanged), qPrintable(e.message()));
        }

        // The first one's change stays, and the second now shows it.
        first.model->reload();
        QCOMPARE(first.model->rowCount(), firstDeletes ? 0 : 1);
        QCOMPARE(second.model->rowCount(), firstDeletes ? 0 : 1);
        if (!firstDeletes) {
            for (Table *t : {&first, &second}) {
                QVERIFY(t->shown(0, 2).startsWith(QLatin1Char('7')));
                QVERIFY2(!t->shown(0, 4).startsWith(QLatin1Char('9')), qPrintable(t->shown(0, 4)));
            }
            // The grand total of graph 2 is the first workstation's 7, not the original 1.
            QCOMPARE(second.model->totals().sum(WasteTotals::kGrandTotalRow, 2), 7.0);
            // Having re-read, the second one's write goes through.
            second.edit(0, 4, QStringLiteral("9"));
            first.model->reload();
            QVERIFY(first.shown(0, 4).startsWith(QLatin1Char('9')));
        }
    }

    // Each row gives the other workstation's action, the rows expected after F5, and the
    // grand-total text for graph 2. Adding gives 1.0 + 2.5 = 3.5, shown as "3.500".
    void f5ShowsWhatOthersDid_data()
    {
        QTest::addColumn<QString>("others");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("total");
        QTest::newRow("added a row") << "add" << 2 << "3.500";
        QTest::newRow("changed a row") << "change" << 1 << "8.000";
        QTest::newRow("deleted a row") << "delete" << 0 << "0.000";
    }

    /// F5 in the open grid reads the table again: rows and footer totals.
    void f5ShowsWhatOthersDid()
    {
        QFETCH(QString, others);
        QFETCH(int, rows);
        QFETCH(QString, total);
        SharedWorld w(server);
        auto other = w.workstation();
        WasteRow row = storeRow(*other, w, WasteGrid::Annual, QStringLiteral("11111111003"), 1.0);

        auto mine = w.workstation();
        WorkContext ctx;
        ctx.orgId = w.org;
        ctx.yearId = w.year;
        const GridOptions options{6, true, 6};
        AnnualTable table(*mine, ctx, options);
        table.loadTable2TP();
        QCOMPARE(table.model().rowCount(), 1);
        const int totalRow = WasteTotals::kGrandTotalRow;
        const int graph2 = graphCol(2);

        // As stored now: opening the table wrote the derived graphs.
        WasteTableRepository repo(*other);
        // The update below receives this reread row as its prior version, so it is compared with
        // the stored row rather than with the one storeRow built.
        row = *repo.annualRow(*row.id);
        if (others == QLatin1String("add")) {
            storeRow(*other, w, WasteGrid::Annual, QStringLiteral("22222222003"), 2.5);
        } else if (others == QLatin1String("change")) {
            WasteRow changed = row;
            changed.graph(2) = 8.0;
            repo.updateRow(WasteGrid::Annual, changed, row);
        } else {
            repo.deleteRow(WasteGrid::Annual, row);
        }
        QCOMPARE(table.model().rowCount(), 1); // nothing is read behind the user's back

        // F5 on the grid rereads the rows and the footer.
        QTest::keyClick(table.grid(), Qt::Key_F5);
        QCOMPARE(table.model().rowCount(), rows);
        QCOMPARE(table.footer()->text(totalRow, graph2), total);
    }

    /// The year was deleted on another workstation while this one has its
    /// table open: a new row is refused and none is left without its year.
    void yearDeletedElsewhereTakesNoRows()
    {
        // The year is removed through another connection after this model has opened it.
        SharedWorld w(server);
        auto mine = w.workstation();
        AnnualTableModel model(*mine);
        model.open(w.org, w.year);
        auto other = w.workstation();
        YearRepository(other->ConnectionData).remove(w.year);
        try {
            model.addWaste(QStringLiteral("Отход"), QStringLiteral("11111111003"), 3);
            QFAIL("a row went into a deleted year");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
            QCOMPARE(e.message(), QStringLiteral("Отчетный период удален другим пользователем. Изменения не сохранены."));
        }
        QCOMPARE(model.rowCount(), 0);
        // The count is over the whole "2TP" table, so not even a partly written row remains.
        QCOMPARE(other->ConnectionData.scalar(QStringLiteral("select count(*) from \"2TP\"")).toInt(), 0);
    }

    /// The organisation was deleted on another workstation: an own waste
    /// added under it is refused and none is left without its organisation.
    void organisationDeletedElsewhereTakesNoOwnWastes()
    {
        SharedWorld w(server);
        auto mine = w.workstation();
        OwnWasteModel &own = mine->DataSetGarb;
        // The model is given a function that returns the current organisation, here the one
        // deleted elsewhere.
        own.setCurrentOrg([&w] { return w.org; });
        own.open(w.org);
        auto other = w.workstation();
        OrgRepository(other->ConnectionData).remove(w.org);
        const int row = own.appendRow();
        QVERIFY(own.setValue(row, QStringLiteral("NAME"), QStringLiteral("Свой отход")));
        try {
            own.submitRow(row);
            QFAIL("an own waste went under a deleted organisation");
        } catch (const DbError &e) {
            QCOMPARE(e.kind(), DbError::Kind::Conflict);
            QCOMPARE(e.message(), QStringLiteral("Организация удалена другим пользователем. Изменения не сохранены."));
        }
        // GARBAGE is counted across every organisation, so no refused own waste may remain
        // anywhere.
        QCOMPARE(other->ConnectionData.scalar(QStringLiteral("select count(*) from GARBAGE")).toInt(), 0);
    }
};

QTEST_MAIN(TestSharedTable)
#include "tst_sharedtable.moc"
