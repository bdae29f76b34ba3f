// The waste tables inside the program: a year chosen in the years controller
// loads the annual table, and a built table is shown on its ribbon tab with a
// status text.
#include "support/yearsfixture.h"

#include "app/tmf.h"
#include "support/annualbuildworld.h"
#include "tables/annualbuild.h"
#include "tables/annualtable.h"
#include "tables/annualtablemodel.h"
#include "tables/grouprowsproxy.h"

#include <QLineEdit>
#include <QTableView>

#include <QStackedWidget>
#include <QtTest>

using namespace norva;
using namespace norva::test;

namespace {

// These are the exact texts of the build's refusal when no quarterly data exist and of its
// question before it replaces a year's rows.
const QString kNoQuarters = QStringLiteral("В квартальных таблицах отсутствуют данные для формирования годового отчета.");
const QString kReplace = QStringLiteral("Новые данные заменят уже имеющиеся за выбранный отчетный период. Продолжить?");

/// An organisation with the years 2022 and 2023 (2023 current once started).
struct BuildWorld : norva::test::AnnualBuildRows<YearsWorld>
{
    // The messages from start-up and choosing are cleared, so the checks see only what the build
    // shows.
    void startWithOrg()
    {
        start();
        choose(org);
        messages.shown.clear();
    }

    AnnualBuild &build() { return *mf().annualBuild(); }
    AnnualTableModel &model() { return mf().annualTable()->model(); }
};

} // namespace

class TestTablesAssembly : public QObject
{
    Q_OBJECT

private slots:
    // Every test formats and parses numbers under the C locale, whatever the machine's locale is.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    void choosingAYearLoadsItsAnnualTable()
    {
        YearsWorld w;
        const int org = w.addOrg(QStringLiteral("Орг"));
        const int year = w.addYearRow(org, 2023);
        // The row is stored with 2 for the period and 0 at the end of the period.
        w.files.run(TDM::kWorkFile,
                    QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, GarbageForPeriod, GarbageOnEndPeriod) values (?, ?, 2, 0)"),
                    {org, year});
        w.start();
        w.choose(org);

        AnnualTable *table = w.mf().annualTable();
        QVERIFY(table);
        // The annual table lives on page 3 of the main form's stacked pages.
        QCOMPARE(table->parentWidget(), pages(w.mf())->widget(3));
        QCOMPARE(table->model().rowCount(), 1);
        QCOMPARE(table->model().row(0).graphValue(15), 2.0);
        // Graph 15 shows 2 although 0 was stored, and the stored value is now 2 as well, so
        // loading recomputes the value and writes it back.
        QCOMPARE(w.value(QStringLiteral("select GarbageOnEndPeriod from \"2TP\"")).toDouble(), 2.0);

        w.mf().closeTables();
        // closeTables leaves the table's model closed.
        QVERIFY(!table->model().isOpen());
    }

    void endOfRunFinishesAnOpenEdit_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<double>("stored");
        QTest::addColumn<bool>("logged");
        // "1,5" is taken with a comma as the decimal mark and is stored as 1.5. "abc" is refused,
        // the stored 2 stays, and a line is written to the log.
        QTest::newRow("a number is saved") << "1,5" << 1.5 << false;
        QTest::newRow("a refused text is dropped with a log line") << "abc" << 2.0 << true;
    }
    void endOfRunFinishesAnOpenEdit()
    {
        // What a signal's orderly end does with a cell being edited.
        QFETCH(QString, typed);
        QFETCH(double, stored);
        QFETCH(bool, logged);
        YearsWorld w;
        const int org = w.addOrg(QStringLiteral("Орг"));
        const int year = w.addYearRow(org, 2023);
        w.files.run(TDM::kWorkFile,
                    QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS, GarbageForPeriod) "
                                   "values (?, ?, 'A', '12345671004', 4, 2)"),
                    {org, year});
        w.start();
        w.choose(org);
        AnnualTable *table = w.mf().annualTable();
        pages(w.mf())->setCurrentWidget(table->parentWidget());
        w.mf().show();
        QVERIFY(QTest::qWaitForWindowExposed(&w.mf()));
        QTableView *grid = table->grid();
        // The graph-2 cell of the first waste row is mapped through the grouping proxy to the
        // view's index.
        const QModelIndex cell = table->groups().mapFromSource(table->wasteModel().index(0, int(graphColumn(2))));
        grid->setCurrentIndex(cell);
        grid->edit(cell);
        // The open cell editor is a QLineEdit inside the view's viewport.
        QLineEdit *editor = grid->viewport()->findChild<QLineEdit *>();
        QVERIFY(editor);
        editor->setText(typed);

        // finishRun must settle the pending edit before the run ends.
        w.program->finishRun();
        QCOMPARE(w.files.scalar(TDM::kWorkFile, QStringLiteral("select GarbageForPeriod from \"2TP\"")).toDouble(),
                 stored);
        QFile log(w.files.path(QStringLiteral("Log.txt")));
        // A log file that does not exist counts as having no lines.
        const QString lines = log.open(QIODevice::ReadOnly) ? QString::fromUtf8(log.readAll()) : QString();
        QVERIFY2(lines.contains(QStringLiteral("значение \"abc\" (строка ")) == logged,
                 qPrintable(w.program->dm->log.filePath() + QLatin1Char('|') + lines));
    }

    void buildSumsQuartersAndRecomputes()
    {
        BuildWorld w;
        w.addQuarterRow(1, QStringLiteral("A"), 3, 1.0005, 0.5, 99);
        // The two code-A, class-3 rows of quarters 1 and 3 merge into one annual row. The class-4
        // row with the same code makes its own row.
        w.addQuarterRow(3, QStringLiteral("A"), 3, 2.0004, 0, 99);
        w.addQuarterRow(2, QStringLiteral("A"), 4, 1, 0, 0);
        // old, in the current year under code Z, must disappear. other, in the previous year, must
        // stay untouched.
        const int old = w.addAnnualRow(w.year, QStringLiteral("Старый"), QStringLiteral("Z"), 1, 4, 4);
        const int other = w.addAnnualRow(w.prev, QStringLiteral("Прошлый"), QStringLiteral("A"), 3, 4, 4);
        w.startWithOrg();

        // A second build over the rows just built must ask the same question and give the same
        // result.
        for (int pass = 0; pass < 2; ++pass) {
            w.messages.shown.clear();
            w.build().sSB_MakeTable2TPClick();
            QCOMPARE(w.messages.texts(), QStringList{kReplace});

            // Same code with another class: a row of its own; the old row is gone.
            QCOMPARE(w.annualCount(w.year), 2);
            QVERIFY(!w.value(QStringLiteral("select count(*) from \"2TP\" where \"_ID_2TP\" = ?"), {old}).toInt());
            QCOMPARE(w.stored(other, QStringLiteral("GARBAGEFORPERIOD")), 4.0);

            const QVariantList a3 = {w.year, QStringLiteral("A"), 3};
            const QString where = QStringLiteral(" from \"2TP\" where ID_Year = ? and FKKO = ? and DangerClass = ?");
            // 3.0009 rounded by the database; graph 15 recomputed, not summed.
            QCOMPARE(w.value(QStringLiteral("select GarbageForPeriod") + where, a3).toDouble(), 3.001);
            QCOMPARE(w.value(QStringLiteral("select GarbageOnEndPeriod") + where, a3).toDouble(), 2.501);
            QCOMPARE(w.value(QStringLiteral("select GarbageOnStartPeriod") + where, a3).toDouble(), 0.0);

            QCOMPARE(w.model().rowCount(), 2);
            // After a build, ribbon tab 4 and page 3 are selected.
            QCOMPARE(ribbonTab(w.mf()), 4);
            QCOMPARE(pages(w.mf())->currentIndex(), 3);
            QCOMPARE(statusText(w.mf()), QStringLiteral("Формирование таблицы успешно завершено"));
        }
    }

    void buildRefused_data()
    {
        QTest::addColumn<bool>("withQuarters");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("no quarterly rows") << false << QStringList{kNoQuarters};
        QTest::newRow("cancelled") << true << QStringList{kReplace};
    }

    void buildRefused()
    {
        QFETCH(bool, withQuarters);
        QFETCH(QStringList, texts);
        BuildWorld w;
        if (withQuarters)
            w.addQuarterRow(1, QStringLiteral("A"), 3, 1);
        const int kept = w.addAnnualRow(w.year, QStringLiteral("Старый"), QStringLiteral("Z"), 1, 4, 4);
        w.startWithOrg();
        // Cancel answers the replace question; without quarterly rows the error appears before any
        // question is asked.
        w.messages.answers = {MsgAnswer::Cancel};

        w.build().sSB_MakeTable2TPClick();

        QCOMPARE(w.messages.texts(), texts);
        // The question carries the message caption, while the refusal carries the error caption.
        QCOMPARE(w.messages.shown.first().caption, withQuarters ? kCaptionMessage : kCaptionError);
        // Either way the current year keeps its single old row, its value stays 4, and no status
        // text is set.
        QCOMPARE(w.annualCount(w.year), 1);
        QCOMPARE(w.stored(kept, QStringLiteral("GARBAGEFORPERIOD")), 4.0);
        QVERIFY(statusText(w.mf()).isEmpty());
    }
};

QTEST_MAIN(TestTablesAssembly)
#include "tst_tablesassembly.moc"
