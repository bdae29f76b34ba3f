#include "app/termination.h"
#include "app/program.h"
#include "app/tmf.h"
#include "orgs/orgpanel.h"
#include "orgs/tformaddorg.h"
#include "orgs/tformchooseorg.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/scriptedmessenger.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPushButton>
#include <QtTest>

using namespace norva;
using norva::test::DbFixture;
using norva::test::ScriptedMessenger;

Q_DECLARE_METATYPE(norva::MsgAnswer)

namespace {

// keyClicks cannot send Cyrillic: one key event per character.
void typeText(QWidget *w, const QString &text)
{
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

void createDatabases(DbFixture &f, const QStringList &workRows)
{
    f.createWork();
    f.createService();
    for (const QString &sql : workRows)
        f.run(TDM::kWorkFile, sql);
}

int count(Program &p, const QString &sql)
{
    return p.dm->ConnectionData.scalar(sql).toInt();
}

OrgPanel *panel(Program &p)
{
    return p.mf->findChild<OrgPanel *>(QStringLiteral("OrgPanel"));
}

// Two organisations, each with years, annual and quarterly rows, disposal
// objects and own wastes.
const QStringList kTwoOrganisations = {
    QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME) values (1, 'Альфа')"),
    QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME) values (2, 'Бета')"),
    QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (10, 1, 2022)"),
    QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (11, 1, 2023)"),
    QStringLiteral("insert into Years (\"_ID_YEAR\", ID_ORG, \"YEAR\") values (20, 2, 2023)"),
    QStringLiteral("insert into \"2TP\" (\"_ID_2TP\", ID_ORG, ID_YEAR) values (100, 1, 10)"),
    QStringLiteral("insert into \"2TP\" (\"_ID_2TP\", ID_ORG, ID_YEAR) values (101, 1, 11)"),
    QStringLiteral("insert into \"2TP\" (\"_ID_2TP\", ID_ORG, ID_YEAR) values (200, 2, 20)"),
    QStringLiteral("insert into \"2TP_QUARTERS\" (\"_ID_2TPQ\", ID_ORG, ID_YEAR, QUARTER) values (100, 1, 11, 1)"),
    QStringLiteral("insert into \"2TP_QUARTERS\" (\"_ID_2TPQ\", ID_ORG, ID_YEAR, QUARTER) values (200, 2, 20, 1)"),
    QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", ID_YEAR, QUARTER) values (100, 10, 1)"),
    QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", ID_YEAR, QUARTER) values (101, 11, 2)"),
    QStringLiteral("insert into ObjectsNV (\"_ID_OBJECTNV\", ID_YEAR, QUARTER) values (200, 20, 1)"),
    QStringLiteral("insert into GARBAGE (\"_ID_GARBAGE\", ID_ORG, NAME) values (100, 1, 'свой отход')"),
    QStringLiteral("insert into GARBAGE (\"_ID_GARBAGE\", ID_ORG, NAME) values (200, 2, 'свой отход')"),
};

} // namespace

class TestRegister : public QObject
{
    Q_OBJECT

private slots:
    void init() { resetTermination(); }

    void addedNameIsStoredListedAndCaptionedAsTyped_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("apostrophes and Cyrillic") << QStringLiteral("ООО «Д'Артаньян» и 'Ко'");
        QTest::newRow("blanks only") << QStringLiteral("   ");
        QTest::newRow("empty is ignored") << QString();
    }
    void addedNameIsStoredListedAndCaptionedAsTyped()
    {
        QFETCH(QString, name);
        DbFixture f;
        createDatabases(f, {QStringLiteral("insert into Organizations (NAME) values ('Первая')")});
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();

        typeText(p.addOrg->EditNameNewOrg, name);
        QCOMPARE(p.addOrg->EditNameNewOrg->text(), name);
        p.addOrg->b_applyAddOrg->click();
        QVERIFY(messages.shown.isEmpty());
        if (name.isEmpty()) {
            QCOMPARE(count(p, QStringLiteral("select count(*) from Organizations")), 1);
            QCOMPARE(p.chooseOrg->sLabelFullName->text(), QStringLiteral("Первая"));
            QCOMPARE(p.mf->statusText(), QString());
            return;
        }

        const QVariant id = p.dm->ConnectionData.scalar(
            QStringLiteral("select \"_ID_ORG\" from Organizations where NAME <> 'Первая'"));
        QCOMPARE(textOf(p.dm->ConnectionData.scalar(
                     QStringLiteral("select NAME from Organizations where \"_ID_ORG\" = ?"), {id})),
                 name);
        QCOMPARE(p.chooseOrg->DBLookupListBoxOrg->model()->rowCount(), 2);
        QCOMPARE(p.chooseOrg->DBLookupListBoxOrg->currentIndex().data().toString(), name);
        QCOMPARE(p.chooseOrg->sLabelFullName->text(), name);
        QCOMPARE(p.addOrg->EditNameNewOrg->text(), QString());
        QCOMPARE(p.mf->statusText(), QStringLiteral("Организация добавлена"));
        QCOMPARE(p.mf->context().orgId, -1); // added, not chosen

        p.chooseOrg->sBB_choose->click();
        QCOMPARE(p.mf->context().orgId, id.toInt());
        QVERIFY(p.mf->isRevealed());
        QCOMPARE(p.mf->windowTitle(), QStringLiteral("Norvalink Форма 2-ТП (отходы) - [") + name + QLatin1Char(']'));
        QCOMPARE(panel(p)->OrgNameEdit->text(), name);
        QVERIFY(!terminationRequested());
    }

    void keysMoveTheHighlightLikeAClick()
    {
        DbFixture f;
        createDatabases(f, kTwoOrganisations);
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        QCOMPARE(p.chooseOrg->sLabelFullName->text(), QStringLiteral("Альфа"));
        QTest::keyClick(p.chooseOrg->DBLookupListBoxOrg, Qt::Key_Down);
        QCOMPARE(p.chooseOrg->sLabelFullName->text(), QStringLiteral("Бета"));
        QCOMPARE(p.chooseOrg->key().toInt(), 2);
        p.chooseOrg->sBB_choose->click();
        QCOMPARE(p.mf->context().orgId, 2);
    }

    void deleteCascadesToTheOrganisationsRowsOnly_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("the current organisation") << 1 << MsgAnswer::Ok;
        QTest::newRow("another than the current") << 2 << MsgAnswer::Ok;
        QTest::newRow("cancelled") << 1 << MsgAnswer::Cancel;
    }
    void deleteCascadesToTheOrganisationsRowsOnly()
    {
        QFETCH(int, chosen);
        QFETCH(MsgAnswer, answer);
        DbFixture f;
        createDatabases(f, kTwoOrganisations);
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        p.chooseOrg->setKey(chosen);
        p.chooseOrg->sBB_choose->click();
        QCOMPARE(p.mf->context().orgId, chosen);
        QVERIFY(p.mf->context().yearId != -1);

        p.chooseOrg->setKey(1);
        messages.answers << answer;
        p.chooseOrg->b_delOrgName->click();
        QCOMPARE(messages.shown.size(), 1);
        QCOMPARE(messages.shown.at(0).text, QStringLiteral("Вы действительно хотите удалить выбранную организацию?"));
        QCOMPARE(messages.shown.at(0).caption, QStringLiteral("Сообщение"));
        QCOMPARE(messages.shown.at(0).buttons, MsgButtons::OkCancel);

        const bool deleted = answer == MsgAnswer::Ok;
        const int left = deleted ? 0 : 1;
        QCOMPARE(count(p, QStringLiteral("select count(*) from Organizations where \"_ID_ORG\" = 1")), left);
        QCOMPARE(count(p, QStringLiteral("select count(*) from Years where ID_ORG = 1")), 2 * left);
        QCOMPARE(count(p, QStringLiteral("select count(*) from \"2TP\" where ID_ORG = 1")), 2 * left);
        QCOMPARE(count(p, QStringLiteral("select count(*) from \"2TP_QUARTERS\" where ID_ORG = 1")), left);
        QCOMPARE(count(p, QStringLiteral("select count(*) from ObjectsNV where ID_YEAR in (10, 11)")), 2 * left);
        // Own wastes are not part of the cascade; the other organisation is untouched.
        QCOMPARE(count(p, QStringLiteral("select count(*) from GARBAGE where ID_ORG = 1")), 1);
        QCOMPARE(count(p, QStringLiteral("select count(*) from Years where ID_ORG = 2")), 1);
        QCOMPARE(count(p, QStringLiteral("select count(*) from \"2TP\" where ID_ORG = 2")), 1);
        QCOMPARE(count(p, QStringLiteral("select count(*) from \"2TP_QUARTERS\" where ID_ORG = 2")), 1);
        QCOMPARE(count(p, QStringLiteral("select count(*) from ObjectsNV where ID_YEAR = 20")), 1);

        if (!deleted) {
            QCOMPARE(p.mf->context().orgId, chosen);
            QCOMPARE(p.chooseOrg->sLabelFullName->text(), QStringLiteral("Альфа"));
            QCOMPARE(p.mf->statusText(), QString());
            return;
        }
        QCOMPARE(p.mf->context().orgId, -1);
        QCOMPARE(p.mf->context().yearId, -1);
        QCOMPARE(panel(p)->OrgNameEdit->text(), QString());
        QCOMPARE(panel(p)->OrgSizeEdit->currentIndex(), -1);
        QCOMPARE(p.dm->DataSetOrg.rowCount(), 1);
        QCOMPARE(p.chooseOrg->key().toInt(), 2);
        QCOMPARE(p.chooseOrg->sLabelFullName->text(), QStringLiteral("Бета"));
        QCOMPARE(p.mf->statusText(), QStringLiteral("Организация удалена"));
    }

    void closingAfterTheRegisterEmptiedEndsTheRun_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("terminates");
        QTest::newRow("last organisation deleted")
            << QStringList{QStringLiteral("insert into Organizations (\"_ID_ORG\", NAME) values (1, 'Альфа')")}
            << true;
        QTest::newRow("one organisation left") << kTwoOrganisations << false;
    }
    void closingAfterTheRegisterEmptiedEndsTheRun()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, terminates);
        DbFixture f;
        createDatabases(f, rows);
        ScriptedMessenger messages;
        Program p(f.dir.path());
        p.connectToBase();
        p.chooseOrg->setKey(1);
        p.chooseOrg->sBB_choose->click();
        QVERIFY(p.mf->isRevealed());
        QVERIFY(!terminationRequested());

        p.chooseOrg->setKey(1);
        p.chooseOrg->b_delOrgName->click();
        p.chooseOrg->sBB_close->click();
        QCOMPARE(terminationRequested(), terminates);
    }
};

int main(int argc, char **argv)
{
    norva::Application app(argc, argv);
    TestRegister test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_register.moc"
