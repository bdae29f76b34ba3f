#include "store/wastetablerepository.h"
#include "support/sharedworld.h"
#include "tables/annualtablemodel.h"
#include "tables/quarterlytablemodel.h"

#include <QtTest>

using namespace norva;
using norva::test::FbServer;
using norva::test::SharedWorld;

namespace {

int graphCol(int g) { return int(graphColumn(g)); }

const QString kChanged = QStringLiteral("Данные изменены другим пользователем.");

/// An open waste table of either kind over one workstation's data module.
struct Table
{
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
    void initTestCase()
    {
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
    }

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

    void staleWriteIsRefusedAndTheTableRereads()
    {
        QFETCH(int, grid);
        QFETCH(bool, firstDeletes);
        QFETCH(bool, secondDeletes);
        const auto kind = WasteGrid(grid);
        SharedWorld w(server);
        {
            auto dm = w.workstation();
            WasteRow row;
            row.id = WasteTableRepository(*dm).newRowId(kind);
            row.idOrg = w.org;
            row.idYear = w.year;
            row.name = QStringLiteral("Отход");
            row.fkko = QStringLiteral("11111111003");
            row.dangerClass = 3;
            row.graph(2) = 1.0;
            if (kind == WasteGrid::Quarterly)
                row.quarter = 1;
            WasteTableRepository(*dm).insertRow(kind, row);
        }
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
            QCOMPARE(second.model->totals().sum(WasteTotals::kGrandTotalRow, 2), 7.0);
            // Having re-read, the second one's write goes through.
            second.edit(0, 4, QStringLiteral("9"));
            first.model->reload();
            QVERIFY(first.shown(0, 4).startsWith(QLatin1Char('9')));
        }
    }
};

QTEST_MAIN(TestSharedTable)
#include "tst_sharedtable.moc"
