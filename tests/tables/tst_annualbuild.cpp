/*
 * Tests the command that carries each current-year annual row's start-of-period amount over from a
 * matching row of the previous year, run through AnnualBuild::sSB_fillFromPrevYearClick. Each test
 * fills a BuildWorld with rows for the two years, opens the organisation, runs the command, and
 * then checks the stored amounts, the messages shown and how often the record chooser opened. The
 * chooser opens while the command is still running, so ChooserScript answers it from a timer, one
 * scripted step for each opening. The cases are one candidate per row, several candidates answered
 * through the chooser, an update refused by the database, and a previous year that does not exist.
 */
#include "support/annualbuildworld.h"

#include "tables/annualbuild.h"
#include "tables/annualtable.h"
#include "tables/annualtablemodel.h"
#include "tables/tformchooserecord.h"

#include <QColor>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QtTest>

using namespace norva;

namespace {

// Compared as the whole message text, so it must match the command's text character for character.
const QString kNoPrevious = QStringLiteral("Данные по предыдущему году отсутствуют.");

/// An organisation with the years 2022 and 2023 (2023 current once started).
struct BuildWorld : norva::test::AnnualBuildRows<norva::test::AnnualTableWorld>
{
    // Messages raised while opening are cleared so that the counts and texts checked afterwards
    // come only from the command under test.
    void startWithOrg()
    {
        open(org, year);
        messages.shown.clear();
    }

    AnnualBuild &build() { return *annualBuild; }
    AnnualTableModel &model() { return table->model(); }
    TFormChooseRecord &chooser() { return *chooseRecord; }
};

/// Answers the record chooser each time it opens, one step per opening; an
/// opening with no step left is skipped and counted.
class ChooserScript : public QObject
{
public:
    using Step = std::function<void(TFormChooseRecord &)>;

    // The answers cannot come from code placed after the command call, because that code runs only
    // once the command returns. The 5 ms timer fires while the command is running and finds the
    // visible chooser. The finished connection is what lets a later opening be handled.
    ChooserScript(TFormChooseRecord &dialog, QList<Step> steps) : m_dialog(dialog), m_steps(std::move(steps))
    {
        connect(&m_timer, &QTimer::timeout, this, &ChooserScript::poll);
        connect(&m_dialog, &QDialog::finished, this, [this] { m_busy = false; });
        m_timer.start(5);
    }

    // opened counts each opening the script handled; unexpected counts the openings that found no
    // step left.
    int opened = 0;
    int unexpected = 0;

private:
    // m_busy is set on the first tick that sees the dialog and is cleared only by finished.
    // Without it, a dialog still visible on the next tick would be handled a second time and would
    // use up the next step. Steps are taken from the front, so they answer the openings in order.
    void poll()
    {
        if (!m_dialog.isVisible() || m_busy)
            return;
        m_busy = true;
        ++opened;
        if (m_steps.isEmpty()) {
            ++unexpected;
            // An unscripted opening is answered by skipping, so the command goes on instead of
            // waiting forever, and the test then fails on unexpected.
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

// Reads the display text of one cell of a grid's model.
QString cellText(QTableView *view, int row, int column)
{
    return view->model()->index(row, column).data().toString();
}

// For a cell with no BackgroundRole value the brush is default-constructed and its black colour
// compares unequal, so such rows read as not grey.
bool isGrey(QTableView *view, int row)
{
    return view->model()->index(row, 0).data(Qt::BackgroundRole).value<QBrush>().color() == QColor(204, 204, 204);
}

} // namespace

class TestAnnualBuild : public QObject
{
    Q_OBJECT

private slots:

    // The previous-year rows pair with a3 and a4 through the same third and fourth addAnnualRow
    // arguments ("A", 3 and "A", 4). b3 ("B", 3) has no partner, so its start stays 0. The carried
    // starts 5 and 7 give stored ends of 6 and 8.
    void carryOverSingleCandidates()
    {
        BuildWorld w;
        w.addAnnualRow(w.prev, QStringLiteral("П3"), QStringLiteral("A"), 3, 0, 5);
        w.addAnnualRow(w.prev, QStringLiteral("П4"), QStringLiteral("A"), 4, 0, 7);
        const int a3 = w.addAnnualRow(w.year, QStringLiteral("Т3"), QStringLiteral("A"), 3, 1, 1);
        const int a4 = w.addAnnualRow(w.year, QStringLiteral("Т4"), QStringLiteral("A"), 4, 1, 1);
        const int b3 = w.addAnnualRow(w.year, QStringLiteral("Т5"), QStringLiteral("B"), 3, 1, 1);
        w.startWithOrg();
        // The script has no steps, so any opening would count as unexpected; opened staying 0
        // shows that single candidates never open the chooser.
        ChooserScript script(w.chooser(), {});

        w.build().sSB_fillFromPrevYearClick();

        QCOMPARE(script.opened, 0);
        // The only message is the question asked before carrying over. No chooser or information
        // message follows.
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown.first().icon, MsgIcon::Question);
        QCOMPARE(w.stored(a3, QStringLiteral("GARBAGEONSTARTPERIOD")), 5.0);
        QCOMPARE(w.stored(a3, QStringLiteral("GARBAGEONENDPERIOD")), 6.0);
        QCOMPARE(w.stored(a4, QStringLiteral("GARBAGEONSTARTPERIOD")), 7.0);
        QCOMPARE(w.stored(a4, QStringLiteral("GARBAGEONENDPERIOD")), 8.0);
        QCOMPARE(w.stored(b3, QStringLiteral("GARBAGEONSTARTPERIOD")), 0.0);
        QCOMPARE(w.model().rowCount(), 3);
    }

    // Both previous rows share "A" and class 3, so each of the three current rows has two
    // candidates and opens the chooser once.
    void carryOverChoosesAmongCandidates()
    {
        BuildWorld w;
        const int five = w.addAnnualRow(w.prev, QStringLiteral("П5"), QStringLiteral("A"), 3, 0, 5);
        // The candidates are told apart by the text of column 3 starting with "5" or "9". The odd
        // 9.0004 also shows that the carried value is stored as read, not rounded.
        const int nine = w.addAnnualRow(w.prev, QStringLiteral("П9"), QStringLiteral("A"), 3, 0, 9.0004);
        QList<int> current;
        for (const QString &name : {QStringLiteral("Т1"), QStringLiteral("Т2"), QStringLiteral("Т3")})
            current << w.addAnnualRow(w.year, name, QStringLiteral("A"), 3, 1, 1);
        w.startWithOrg();

        // Returns -1 when no candidate matches. index(-1, 0) is then invalid, and isGrey on it
        // reports false.
        auto rowOf = [](TFormChooseRecord &d, const QString &end) {
            for (int r = 0; r < d.DBGridEh2->model()->rowCount(); ++r)
                if (cellText(d.DBGridEh2, r, 3).startsWith(end))
                    return r;
            return -1;
        };
        // note records what each opening showed: the current row's name from the top grid, the
        // candidate count and which candidates were grey.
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
        // A candidate chosen earlier stays in the list for later openings; it is greyed, not
        // removed, so every opening shows both.
        QCOMPARE(candidates, (QList<int>{2, 2, 2}));
        // Candidates chosen earlier in this carry-over are grey.
        QCOMPARE(greyNine, (QList<bool>{false, true, true}));
        QCOMPARE(greyFive, (QList<bool>{false, false, true}));
        // usedRecords lists the chosen previous-year ids in the order they were chosen.
        QCOMPARE(w.chooser().usedRecords, (QList<int>{nine, five}));

        // The order in which current rows are offered is read from each opening rather than
        // assumed, so names are mapped back to ids here.
        const QHash<QString, int> idOf = {{QStringLiteral("Т1"), current.at(0)},
                                    {QStringLiteral("Т2"), current.at(1)},
                                    {QStringLiteral("Т3"), current.at(2)}};
        // Stored unchanged by the dialog; the closing reload recomputes graph 15.
        QCOMPARE(w.stored(idOf.value(shownRows.at(0)), QStringLiteral("GARBAGEONSTARTPERIOD")), 9.0004);
        QCOMPARE(w.stored(idOf.value(shownRows.at(0)), QStringLiteral("GARBAGEONENDPERIOD")), 10.0);
        QCOMPARE(w.stored(idOf.value(shownRows.at(1)), QStringLiteral("GARBAGEONSTARTPERIOD")), 5.0);
        // The skipped row keeps its start of 0.
        QCOMPARE(w.stored(idOf.value(shownRows.at(2)), QStringLiteral("GARBAGEONSTARTPERIOD")), 0.0);
        QCOMPARE(w.model().rowCount(), 3);
    }

    // The rows are written together after the questions: when the engine
    // refuses the last one, none is carried.
    void carryOverFailureLeavesNoRowChanged()
    {
        BuildWorld w;
        w.addAnnualRow(w.prev, QStringLiteral("П3"), QStringLiteral("A"), 3, 0, 5);
        w.addAnnualRow(w.prev, QStringLiteral("П4"), QStringLiteral("A"), 4, 0, 7);
        const int a3 = w.addAnnualRow(w.year, QStringLiteral("Т3"), QStringLiteral("A"), 3, 1, 1);
        const int a4 = w.addAnnualRow(w.year, QStringLiteral("Т4"), QStringLiteral("A"), 4, 1, 1);
        w.startWithOrg();
        // The id of the row the trigger will refuse; the exception is raised by Firebird while
        // that row is being updated.
        const int last = *w.model().row(w.model().rowCount() - 1).id;
        w.db().exec(QStringLiteral("CREATE EXCEPTION NORVA_REFUSED 'refused'"));
        w.db().exec(QStringLiteral("CREATE TRIGGER NORVA_REFUSE FOR \"2TP\" ACTIVE BEFORE UPDATE POSITION 9 AS "
                                   "BEGIN IF (NEW.\"_ID_2TP\" = %1) THEN EXCEPTION NORVA_REFUSED; END")
                        .arg(last));

        // The DbError must reach the caller, and the check that follows requires that no
        // transaction is left open after it.
        QVERIFY_THROWS_EXCEPTION(DbError, w.build().sSB_fillFromPrevYearClick());

        QVERIFY(!w.db().inTransaction());
        QCOMPARE(w.stored(a3, QStringLiteral("GARBAGEONSTARTPERIOD")), 0.0);
        QCOMPARE(w.stored(a4, QStringLiteral("GARBAGEONSTARTPERIOD")), 0.0);
    }

    // Removing the previous year's Years row leaves the command nothing to carry from.
    void carryOverWithoutPreviousYear()
    {
        BuildWorld w;
        // Deleted through the TDM work-file runner before the organisation opens, so the open
        // already sees only one year.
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
