/*
 * Tests how the organisation register and the year list react to F5 when a second connection
 * changes the shared work database on a server. A server is started once for the class, and each
 * test attaches its work database to that server. A separately named Database connection plays the
 * other workstation and writes through the repositories. Pressing F5 must then reload the lists,
 * keep the current choice while it still exists, and report an organisation that has been removed.
 */
#include "store/orgrepository.h"
#include "store/yearrepository.h"
#include "support/fbserver.h"
#include "support/orgsworld.h"

#include <QLineEdit>
#include <QListView>
#include <QtTest>

using namespace norva;
using namespace norva::test;

/// The organisation register and the years of a work database on a server
/// that another workstation changes meanwhile.
class TestSharedOrgs : public QObject
{
    Q_OBJECT

    FbServer server;

    /// Starts \a w with its work database on the test's server.
    bool startOnServer(OrgsWorld &w)
    {
        // Grants the work file to public on the server; on failure the tool output is logged, and
        // the false result makes the caller's QVERIFY fail.
        QString out;
        if (!server.grantToPublic(w.files.path(TDM::kWorkFile), &out)) {
            qWarning("%s", qPrintable(out));
            return false;
        }
        // Host, port and path send the windows through the server rather than opening the file
        // directly. Both connections then see each other's committed changes.
        w.workConnection.host = QStringLiteral("127.0.0.1");
        w.workConnection.port = server.port();
        w.workConnection.path = w.files.path(TDM::kWorkFile);
        w.signIn = {FbServer::userName(), FbServer::userPassword()};
        w.start();
        return true;
    }

private slots:
    // One server serves the whole class; if it cannot start, the reason becomes the failure
    // message and no test runs.
    void initTestCase()
    {
        QString why;
        QVERIFY2(server.start(&why), qPrintable(why));
    }

    void f5ReadsTheListsAgain_data()
    {
        QTest::addColumn<QString>("others");
        QTest::addColumn<int>("organisations");
        QTest::addColumn<int>("years");
        QTest::addColumn<int>("currentYear"); ///< the calendar year current afterwards
        // For example, in the last row 2023 is open, and the other side deletes it. After F5 one
        // year remains and the current year falls back to 2022.
        QTest::newRow("organisation added") << "add organisation" << 2 << 2 << 2023;
        QTest::newRow("year added") << "add year" << 1 << 3 << 2023;
        QTest::newRow("the open year deleted") << "delete year" << 1 << 1 << 2022;
    }

    /// F5 in the organisation manager and on the year page shows what the
    /// other workstation did; the current choice stays while it exists.
    void f5ReadsTheListsAgain()
    {
        QFETCH(QString, others);
        QFETCH(int, organisations);
        QFETCH(int, years);
        QFETCH(int, currentYear);
        OrgsWorld w;
        // Rows are added before the start, so the first read already lists both years; open holds
        // the 2023 row's id.
        const int org = w.addOrg(QStringLiteral("Альфа"));
        w.addYearRow(org, 2022);
        const int open = w.addYearRow(org, 2023);
        QVERIFY(startOnServer(w));
        w.choose(org);
        QCOMPARE(w.ctx().yearId, open);

        // A second connection with its own name on the same target and with the same credentials;
        // its writes reach the windows only through F5.
        Database other(QStringLiteral("other-workstation"));
        other.attach(w.workConnection.target(), FbServer::userName(), FbServer::userPassword());
        if (others == QLatin1String("add organisation"))
            OrgRepository(other).add(QStringLiteral("Бета"));
        else if (others == QLatin1String("add year"))
            YearRepository(other).add(org, 2024, false);
        else
            YearRepository(other).remove(open);

        // The organisation list is reloaded, and the highlight must stay on org, which exists in
        // every row.
        QTest::keyClick(w.chooseOrg->DBLookupListBoxOrg, Qt::Key_F5);
        QCOMPARE(w.dm->DataSetOrg.rowCount(), organisations);
        QCOMPARE(w.chooseOrg->key().toInt(), org);

        // The year page is reloaded on its own. The expected year id is looked up by calendar
        // year, so the check does not depend on generated ids.
        QTest::keyClick(w.yearPage, Qt::Key_F5);
        QCOMPARE(w.dm->DataSetOrgYears.rowCount(), years);
        QCOMPARE(w.ctx().yearId,
                 w.value(QStringLiteral("select \"_ID_YEAR\" from Years where \"YEAR\" = ?"), {currentYear}).toInt());
        QCOMPARE(w.sL_currentYear->text(), QString::number(currentYear));
    }

    void f5OnTheOrganisationPage_data()
    {
        QTest::addColumn<bool>("deleted");
        QTest::addColumn<QString>("shownName"); ///< the panel's name afterwards
        QTest::addColumn<int>("orgId");         ///< the work context's organisation afterwards (-1: none)
        // Zero stands for the organisation created during the test, whose id is known only at run
        // time; the comparison below maps 0 to org.
        QTest::newRow("renamed elsewhere") << false << "Альфа-Плюс" << 0;
        QTest::newRow("deleted elsewhere") << true << "" << -1;
    }

    /// F5 on the organisation page shows the other workstation's requisites,
    /// or says the organisation is gone and lets it go.
    void f5OnTheOrganisationPage()
    {
        QFETCH(bool, deleted);
        QFETCH(QString, shownName);
        QFETCH(int, orgId);
        OrgsWorld w;
        const int org = w.addOrg(QStringLiteral("Альфа"));
        w.addYearRow(org, 2023);
        QVERIFY(startOnServer(w));
        w.choose(org);
        // The name editor is found by object name on the organisation page, and its text is read
        // again after F5.
        auto *name = w.orgPage->findChild<QLineEdit *>(QStringLiteral("OrgNameEdit"));
        QVERIFY(name);
        QCOMPARE(name->text(), QStringLiteral("Альфа"));

        Database other(QStringLiteral("other-workstation"));
        other.attach(w.workConnection.target(), FbServer::userName(), FbServer::userPassword());
        OrgRepository theirs(other);
        if (deleted) {
            theirs.remove(org);
        } else {
            // The current requisites are read back, and only the name is changed before they are
            // written, so other fields keep their values.
            OrgRequisites r = theirs.requisites(org).value();
            r.name = QStringLiteral("Альфа-Плюс");
            theirs.updateRequisites(org, r);
        }

        // Messages from the start-up are cleared, so the comparison below sees only what F5
        // produced.
        w.messages.shown.clear();
        QTest::keyClick(w.orgPage, Qt::Key_F5);
        QCOMPARE(name->text(), shownName);
        QCOMPARE(w.ctx().orgId, orgId == 0 ? org : orgId);
        QCOMPARE(w.messages.texts(),
                 deleted ? QStringList{QStringLiteral("Организация удалена другим пользователем.")} : QStringList{});
        // Losing the organisation must also drop the year chosen under it.
        if (deleted)
            QCOMPARE(w.ctx().yearId, -1);
    }
};

QTEST_MAIN(TestSharedOrgs)
#include "tst_sharedorgs.moc"
