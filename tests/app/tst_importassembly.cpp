// "Импортировать из XML" inside the program: live once a year is chosen, and
// a packet that replaces the current year's table shows in the grid at once.
#include "support/reportworld.h"
#include "support/yearsfixture.h"

#include "app/program.h"
#include "tables/annualtable.h"
#include "tables/annualtablemodel.h"

#include <QtTest>

using namespace norva;
using namespace norva::test;

namespace {

/// The whole program as the world of the report rows.
struct ProgramWorld : YearsWorld
{
    void openOn(int org, int)
    {
        start();
        choose(org);
    }
    ReportCommands &commands() { return *mf().findChild<ReportCommands *>(); }
    QWidget &window() { return mf(); }
};

using ProgramReportWorld = ReportWorldOf<ProgramWorld>;

} // namespace

class TestImportAssembly : public QObject
{
    Q_OBJECT

private slots:
    void importRefreshesTheCurrentYear()
    {
        ProgramReportWorld w;
        w.addRow({{QStringLiteral("FKKO"), QStringLiteral("1")}, {QStringLiteral("DANGERCLASS"), 4}});
        w.addRow({{QStringLiteral("FKKO"), QStringLiteral("2")}, {QStringLiteral("DANGERCLASS"), 4}});
        w.open();
        w.setMoments({QDateTime(QDate(2026, 3, 5), QTime(14, 7, 9))});
        w.messages.answers << MsgAnswer::Cancel;
        w.button("sRB_exportToXML")->click();
        const QString packet = w.path(kFolder + QStringLiteral("/45_2тпо_Альфа_2025_год_05-03-2026_14-07-09.xml"));
        QVERIFY(QFileInfo::exists(packet));
        // The table changes after the packet was written.
        auto *annual = w.window().findChild<AnnualTable *>(QStringLiteral("annualTable"));
        QVERIFY(annual);
        annual->model().removeWasteRow(0);
        QCOMPARE(annual->model().rowCount(), 1);

        QVERIFY(w.button("sRB_ImportFromXML")->isEnabled());
        w.reports().setFileChooser([&](QWidget *) { return QStringList{packet}; });
        w.messages.shown.clear();
        w.messages.answers << MsgAnswer::Ok << MsgAnswer::Ok;
        w.button("sRB_ImportFromXML")->click();

        QCOMPARE(w.kinds(), (QStringList{kQuestion, QStringLiteral("Сообщение information ok")}));
        QCOMPARE(w.messages.texts().at(1), QStringLiteral("Загружено файлов: 1 из 1."));
        QCOMPARE(annual->model().rowCount(), 2);
    }
};

int main(int argc, char **argv)
{
    norva::Application app(argc, argv);
    TestImportAssembly test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_importassembly.moc"
