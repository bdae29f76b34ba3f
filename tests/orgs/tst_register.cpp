/*
 * Tests for the organisation register: moving through the list by keyboard, and deleting an
 * organisation after a confirmation. Each test builds an OrgsWorld, loads work-database rows, and
 * drives the chooser window's widgets. It then checks the work context, the data set, the message
 * log and raw row counts. A scripted answer queued in w.messages stands in for the user's reply to
 * the confirmation box, so its order must be set before the delete click.
 */
#include "orgs/orgpanel.h"
#include "orgs/tformaddorg.h"
#include "orgs/tformchooseorg.h"
#include "store/tdm.h"
#include "support/orgsworld.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace norva;
using norva::test::OrgsWorld;
using norva::test::kTwoOrganisations;

// Registers MsgAnswer as a metatype, which QTest::addColumn and QFETCH need in order to carry it
// as a data column.
Q_DECLARE_METATYPE(norva::MsgAnswer)

namespace {

/// Starts the windows over databases holding \a workRows.
void start(OrgsWorld &w, const QStringList &workRows)
{
    // Each statement runs against the work file before start(), so the windows see these rows on
    // their first read.
    for (const QString &sql : workRows)
        w.files.run(TDM::kWorkFile, sql);
    w.start();
}

int count(OrgsWorld &w, const QString &sql)
{
    return w.db().scalar(sql).toInt();
}

// Finds the panel by its object name inside the main window; the result is null when no child has
// that name.
OrgPanel *panel(OrgsWorld &w)
{
    return w.window->findChild<OrgPanel *>(QStringLiteral("OrgPanel"));
}

} // namespace

class TestRegister : public QObject
{
    Q_OBJECT

private slots:
    // Key_Down must update the name label and key() the way a mouse click would, and the choose
    // button then copies that key into the context.
    void keysMoveTheHighlightLikeAClick()
    {
        OrgsWorld w;
        start(w, kTwoOrganisations);
        QCOMPARE(w.chooseOrg->sLabelFullName->text(), QStringLiteral("Альфа"));
        QTest::keyClick(w.chooseOrg->DBLookupListBoxOrg, Qt::Key_Down);
        QCOMPARE(w.chooseOrg->sLabelFullName->text(), QStringLiteral("Бета"));
        QCOMPARE(w.chooseOrg->key().toInt(), 2);
        w.chooseOrg->sBB_choose->click();
        QCOMPARE(w.context.orgId, 2);
    }

    void deleteCascadesToTheOrganisationsRowsOnly_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<MsgAnswer>("answer");
        // The three rows cover deleting the organisation that is open, deleting while another is
        // open, and refusing the confirmation.
        QTest::newRow("the current organisation") << 1 << MsgAnswer::Ok;
        QTest::newRow("another than the current") << 2 << MsgAnswer::Ok;
        QTest::newRow("cancelled") << 1 << MsgAnswer::Cancel;
    }
    void deleteCascadesToTheOrganisationsRowsOnly()
    {
        QFETCH(int, chosen);
        QFETCH(MsgAnswer, answer);
        OrgsWorld w;
        start(w, kTwoOrganisations);
        w.chooseOrg->setKey(chosen);
        w.chooseOrg->sBB_choose->click();
        QCOMPARE(w.context.orgId, chosen);
        QVERIFY(w.context.yearId != -1);

        // The deletion always targets organisation 1, so in the second row the open organisation
        // (2) is not the one deleted.
        w.chooseOrg->setKey(1);
        // Queued before the click so that the confirmation box takes this answer instead of
        // waiting for a user.
        w.messages.answers << answer;
        w.chooseOrg->b_delOrgName->click();
        QCOMPARE(w.messages.shown.size(), 1);
        QCOMPARE(w.messages.shown.at(0).text, QStringLiteral("Вы действительно хотите удалить выбранную организацию?"));
        QCOMPARE(w.messages.shown.at(0).caption, QStringLiteral("Сообщение"));
        QCOMPARE(w.messages.shown.at(0).buttons, MsgButtons::OkCancel);

        // left counts organisation 1's surviving rows per table: 1 when cancelled, 0 when
        // confirmed. The fixture gives it two years and two 2TP rows, so a cancel expects 2 of
        // each and a delete expects 0.
        const bool deleted = answer == MsgAnswer::Ok;
        const int left = deleted ? 0 : 1;
        QCOMPARE(count(w, QStringLiteral("select count(*) from Organizations where \"_ID_ORG\" = 1")), left);
        QCOMPARE(count(w, QStringLiteral("select count(*) from Years where ID_ORG = 1")), 2 * left);
        QCOMPARE(count(w, QStringLiteral("select count(*) from \"2TP\" where ID_ORG = 1")), 2 * left);
        QCOMPARE(count(w, QStringLiteral("select count(*) from \"2TP_QUARTERS\" where ID_ORG = 1")), left);
        // Years 10 and 11 are organisation 1's years, so their ObjectsNV rows go only through the
        // year cascade.
        QCOMPARE(count(w, QStringLiteral("select count(*) from ObjectsNV where ID_YEAR in (10, 11)")), 2 * left);
        // Own wastes are not part of the cascade; the other organisation is untouched.
        QCOMPARE(count(w, QStringLiteral("select count(*) from GARBAGE where ID_ORG = 1")), 1);
        QCOMPARE(count(w, QStringLiteral("select count(*) from Years where ID_ORG = 2")), 1);
        QCOMPARE(count(w, QStringLiteral("select count(*) from \"2TP\" where ID_ORG = 2")), 1);
        QCOMPARE(count(w, QStringLiteral("select count(*) from \"2TP_QUARTERS\" where ID_ORG = 2")), 1);
        QCOMPARE(count(w, QStringLiteral("select count(*) from ObjectsNV where ID_YEAR = 20")), 1);

        // On cancel, nothing may move: the same context, the first name still shown and no status
        // text.
        if (!deleted) {
            QCOMPARE(w.context.orgId, chosen);
            QCOMPARE(w.chooseOrg->sLabelFullName->text(), QStringLiteral("Альфа"));
            QCOMPARE(w.statusMessage->text(), QString());
            return;
        }
        // In both confirmed rows the test expects the context's organisation and year to be
        // cleared.
        QCOMPARE(w.context.orgId, -1);
        QCOMPARE(w.context.yearId, -1);
        QCOMPARE(panel(w)->OrgNameEdit->text(), QString());
        QCOMPARE(panel(w)->OrgSizeEdit->currentIndex(), -1);
        // One organisation remains, and the chooser moves its highlight to it.
        QCOMPARE(w.dm->DataSetOrg.rowCount(), 1);
        QCOMPARE(w.chooseOrg->key().toInt(), 2);
        QCOMPARE(w.chooseOrg->sLabelFullName->text(), QStringLiteral("Бета"));
        QCOMPARE(w.statusMessage->text(), QStringLiteral("Организация удалена"));
    }

};

QTEST_MAIN(TestRegister)

#include "tst_register.moc"
