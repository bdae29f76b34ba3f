#include "support/yearsfixture.h"

#include "app/ribbon.h"
#include "tables/annualbuild.h"
#include "tables/annualtable.h"
#include "tables/annualtablemodel.h"
#include "tables/tformchooserecord.h"

#include <QColor>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace norva;
using norva::test::YearsWorld;

namespace {

const QString kNoQuarters = QStringLiteral("В квартальных таблицах отсутствуют данные для формирования годового отчета.");
const QString kReplace = QStringLiteral("Новые данные заменят уже имеющиеся за выбранный отчетный период. Продолжить?");
const QString kNoPrevious = QStringLiteral("Данные по предыдущему году отсутствуют.");

/// An organisation with the years 2022 and 2023 (2023 current once started).
struct BuildWorld : YearsWorld
{
    int org = addOrg(QStringLiteral("Орг"));
    int prev = addYearRow(org, 2022);
    int year = addYearRow(org, 2023);

    void addQuarterRow(int quarter, const QString &fkko, int dangerClass, double g2, double g5 = 0, double g15 = 0)
    {
        files.run(TDM::kWorkFile,
                  QStringLiteral("insert into \"2TP_QUARTERS\" (ID_ORG, ID_YEAR, QUARTER, NAME, FKKO, DANGERCLASS, "
                                 "GARBAGEONSTARTPERIOD, GARBAGEFORPERIOD, GARBAGEUSING, GARBAGEONENDPERIOD) "
                                 "values (?, ?, ?, ?, ?, ?, 0, ?, ?, ?)"),
                  {org, year, quarter, QStringLiteral("Отход ") + fkko, fkko, dangerClass, g2, g5, g15});
    }

    /// An annual row of \a yearId; returns its id.
    int addAnnualRow(int yearId, const QString &name, const QString &fkko, int dangerClass, double g2, double g15)
    {
        files.run(TDM::kWorkFile,
                  QStringLiteral("insert into \"2TP\" (ID_ORG, ID_YEAR, NAME, FKKO, DANGERCLASS, GARBAGEONSTARTPERIOD, "
                                 "GARBAGEFORPERIOD, GARBAGEONENDPERIOD) values (?, ?, ?, ?, ?, 0, ?, ?)"),
                  {org, yearId, name, fkko, dangerClass, g2, g15});
        return files.scalar(TDM::kWorkFile, QStringLiteral("select max(\"_ID_2TP\") from \"2TP\"")).toInt();
    }

    void startWithOrg()
    {
        start();
        choose(org);
        messages.shown.clear();
    }

    AnnualBuild &build() { return *mf().annualBuild(); }
    AnnualTableModel &model() { return mf().annualTable()->model(); }
    TFormChooseRecord &chooser() { return *program->chooseRecord; }
    double stored(int id, const QString &field)
    {
        return value(QStringLiteral("select %1 from \"2TP\" where \"_ID_2TP\" = ?").arg(field), {id}).toDouble();
    }
    int annualCount(int yearId)
    {
        return value(QStringLiteral("select count(*) from \"2TP\" where ID_Year = ?"), {yearId}).toInt();
    }
};

/// Answers the record chooser each time it opens, one step per opening; an
/// opening with no step left is skipped and counted.
class ChooserScript : public QObject
{
public:
    using Step = std::function<void(TFormChooseRecord &)>;

    ChooserScript(TFormChooseRecord &dialog, QList<Step> steps) : m_dialog(dialog), m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ChooserScript::poll);
        connect(&m_dialog, &QDialog::finished, this, [this] { m_busy = false; });
        m_timer.start(5);
    }

    int opened = 0;
    int unexpected = 0;

private:
    void poll()
    {
        if (!m_dialog.isVisible() || m_busy)
            return;
        m_busy = true;
        ++opened;
        if (m_steps.isEmpty()) {
            ++unexpected;
            m_dialog.sB_miss->click();
            return;
        }
        m_steps.takeFirst()(m_dialog);
    }

    TFormChooseRecord &m_dialog;
    QList<Step> m_steps;
    QTimer m_timer;
    bool m_busy = false;
};

QString cellText(QTableView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

bool isGrey(QTableView *view, int row)
{
    return view->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color() == QColor(204, 204, 204);
}

} // namespace

class TestAnnualBuild : public QObject
{
    Q_OBJECT

private slots:
    void buildSumsQuartersAndRecomputes()
    {
        BuildWorld w;
        w.addQuarterRow(1, QStringLiteral("A"), 3, 1.0005, 0.5, 99);
        w.addQuarterRow(3, QStringLiteral("A"), 3, 2.0004, 0, 99);
        w.addQuarterRow(2, QStringLiteral("A"), 4, 1, 0, 0);
        const int old = w.addAnnualRow(w.year, QStringLiteral("Старый"), QStringLiteral("Z"), 1, 4, 4);
        const int other = w.addAnnualRow(w.prev, QStringLiteral("Прошлый"), QStringLiteral("A"), 3, 4, 4);
        w.startWithOrg();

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
            QCOMPARE(w.mf().ribbon()->currentTab(), 4);
            QCOMPARE(w.mf().currentPage(), 3);
            QCOMPARE(w.mf().statusText(), QStringLiteral("Формирование таблицы успешно завершено"));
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
        w.messages.answers = {MsgAnswer::Cancel};

        w.build().sSB_MakeTable2TPClick();

        QCOMPARE(w.messages.texts(), texts);
        QCOMPARE(w.messages.shown.first().caption, withQuarters ? kCaptionMessage : kCaptionError);
        QCOMPARE(w.annualCount(w.year), 1);
        QCOMPARE(w.stored(kept, QStringLiteral("GARBAGEFORPERIOD")), 4.0);
        QVERIFY(w.mf().statusText().isEmpty());
    }

    void carryOverSingleCandidates()
    {
        BuildWorld w;
        w.addAnnualRow(w.prev, QStringLiteral("П3"), QStringLiteral("A"), 3, 0, 5);
        w.addAnnualRow(w.prev, QStringLiteral("П4"), QStringLiteral("A"), 4, 0, 7);
        const int a3 = w.addAnnualRow(w.year, QStringLiteral("Т3"), QStringLiteral("A"), 3, 1, 1);
        const int a4 = w.addAnnualRow(w.year, QStringLiteral("Т4"), QStringLiteral("A"), 4, 1, 1);
        const int b3 = w.addAnnualRow(w.year, QStringLiteral("Т5"), QStringLiteral("B"), 3, 1, 1);
        w.startWithOrg();
        ChooserScript script(w.chooser(), {});

        w.build().sSB_fillFromPrevYearClick();

        QCOMPARE(script.opened, 0);
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown.first().icon, MsgIcon::Question);
        QCOMPARE(w.stored(a3, QStringLiteral("GARBAGEONSTARTPERIOD")), 5.0);
        QCOMPARE(w.stored(a3, QStringLiteral("GARBAGEONENDPERIOD")), 6.0);
        QCOMPARE(w.stored(a4, QStringLiteral("GARBAGEONSTARTPERIOD")), 7.0);
        QCOMPARE(w.stored(a4, QStringLiteral("GARBAGEONENDPERIOD")), 8.0);
        QCOMPARE(w.stored(b3, QStringLiteral("GARBAGEONSTARTPERIOD")), 0.0);
        QCOMPARE(w.model().rowCount(), 3);
    }

    void carryOverChoosesAmongCandidates()
    {
        BuildWorld w;
        const int five = w.addAnnualRow(w.prev, QStringLiteral("П5"), QStringLiteral("A"), 3, 0, 5);
        const int nine = w.addAnnualRow(w.prev, QStringLiteral("П9"), QStringLiteral("A"), 3, 0, 9.0004);
        QList<int> current;
        for (const QString &name : {QStringLiteral("Т1"), QStringLiteral("Т2"), QStringLiteral("Т3")})
            current << w.addAnnualRow(w.year, name, QStringLiteral("A"), 3, 1, 1);
        w.startWithOrg();

        auto rowOf = [](TFormChooseRecord &d, const QString &end) {
            for (int r = 0; r < d.DBGridEh2->model()->rowCount(); ++r)
                if (cellText(d.DBGridEh2, r, 3).startsWith(end))
                    return r;
            return -1;
        };
        QStringList shownRows;   // the current row of each opening
        QList<int> candidates;   // candidate rows of each opening
        QList<bool> greyNine, greyFive;
        auto note = [&](TFormChooseRecord &d) {
            shownRows << cellText(d.DBGridEh1, 0, 0);
            candidates << d.DBGridEh2->model()->rowCount();
            greyNine << isGrey(d.DBGridEh2, rowOf(d, QStringLiteral("9")));
            greyFive << isGrey(d.DBGridEh2, rowOf(d, QStringLiteral("5")));
        };
        ChooserScript script(w.chooser(),
                             {[&](TFormChooseRecord &d) {
                                  note(d);
                                  d.DBGridEh2->selectRow(rowOf(d, QStringLiteral("9")));
                                  d.sB_choose->click();
                              },
                              [&](TFormChooseRecord &d) {
                                  note(d);
                                  const QModelIndex i = d.DBGridEh2->model()->index(rowOf(d, QStringLiteral("5")), 0);
                                  d.DBGridEh2->setCurrentIndex(i);
                                  emit d.DBGridEh2->doubleClicked(i);
                              },
                              [&](TFormChooseRecord &d) {
                                  note(d);
                                  d.sB_miss->click();
                              }});

        w.build().sSB_fillFromPrevYearClick();

        QCOMPARE(script.opened, 3);
        QCOMPARE(script.unexpected, 0);
        QCOMPARE(w.chooser().windowTitle(), QStringLiteral("Выбор записи"));
        QCOMPARE(candidates, (QList<int>{2, 2, 2}));
        // Candidates chosen earlier in this carry-over are grey.
        QCOMPARE(greyNine, (QList<bool>{false, true, true}));
        QCOMPARE(greyFive, (QList<bool>{false, false, true}));
        QCOMPARE(w.chooser().usedRecords, (QList<int>{nine, five}));

        const QHash<QString, int> idOf = {{QStringLiteral("Т1"), current.at(0)},
                                    {QStringLiteral("Т2"), current.at(1)},
                                    {QStringLiteral("Т3"), current.at(2)}};
        // Stored unchanged by the dialog; the closing reload recomputes graph 15.
        QCOMPARE(w.stored(idOf.value(shownRows.at(0)), QStringLiteral("GARBAGEONSTARTPERIOD")), 9.0004);
        QCOMPARE(w.stored(idOf.value(shownRows.at(0)), QStringLiteral("GARBAGEONENDPERIOD")), 10.0);
        QCOMPARE(w.stored(idOf.value(shownRows.at(1)), QStringLiteral("GARBAGEONSTARTPERIOD")), 5.0);
        QCOMPARE(w.stored(idOf.value(shownRows.at(2)), QStringLiteral("GARBAGEONSTARTPERIOD")), 0.0);
        QCOMPARE(w.model().rowCount(), 3);
    }

    void carryOverWithoutPreviousYear()
    {
        BuildWorld w;
        w.files.run(TDM::kWorkFile, QStringLiteral("delete from Years where \"_ID_YEAR\" = ?"), {w.prev});
        const int row = w.addAnnualRow(w.year, QStringLiteral("Т"), QStringLiteral("A"), 3, 1, 1);
        w.startWithOrg();

        w.build().sSB_fillFromPrevYearClick();

        QCOMPARE(w.messages.texts(), QStringList{kNoPrevious});
        QCOMPARE(w.messages.shown.first().caption, kCaptionMessage);
        QCOMPARE(w.messages.shown.first().icon, MsgIcon::Information);
        QCOMPARE(w.stored(row, QStringLiteral("GARBAGEONSTARTPERIOD")), 0.0);
    }
};

QTEST_MAIN(TestAnnualBuild)
#include "tst_annualbuild.moc"
