// The path a new user takes: start, add an organisation, choose it, add a
// year, fill the organisation's and the year's requisites.
#include "app/termination.h"
#include "app/program.h"
#include "app/mainribbon.h"
#include "app/tmf.h"
#include "orgs/orgscontroller.h"
#include "orgs/tformaddorg.h"
#include "orgs/tformchooseorg.h"
#include "store/tdm.h"
#include "support/dbfixture.h"
#include "support/modal.h"
#include "support/scriptedmessenger.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace norva;
using namespace norva::test;

namespace {

// Sends text one character at a time as key clicks with no key code, so the widget receives the
// characters as text events, Cyrillic and punctuation included.
void type(QWidget *w, const QString &text)
{
    w->setFocus();
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Finds the named child of type T; for a null w or an absent child it returns null and logs the
// name, so a failure that follows shows which control was missing.
template <class T> T *child(QWidget *w, const char *name)
{
    T *c = w ? w->findChild<T *>(QLatin1String(name)) : nullptr;
    if (!c)
        qWarning("missing control %s", name);
    return c;
}

} // namespace

// One scenario through the real dialogs: each onNextModal handler is registered before the click
// that opens the dialog, and it fills in and closes that dialog.
class TestNewUser : public QObject
{
    Q_OBJECT

private slots:
    void firstReportYearFromScratch()
    {
        // A termination request left by an earlier run would make the check after doFirstShow
        // meaningless, so it is cleared first.
        resetTermination();
        DbFixture f;
        f.createWork();
        f.createService();
        ScriptedMessenger messages;
        Program p(f.dir.path());
        // The name has guillemets, Cyrillic, a period and an apostrophe, so typing, storing and
        // the window title must all keep it unchanged.
        const QString name = QStringLiteral("ООО «Вторсырьё» им. О'Нила");

        // Start: the manager opens the databases; the user adds and chooses.
        onNextModal([&](QWidget *manager) {
            // The first modal must be the organisation chooser; the add dialog it opens is handled
            // by a nested onNextModal registered before b_addOrgName is clicked.
            QCOMPARE(manager, static_cast<QWidget *>(p.chooseOrg.get()));
            onNextModal([&](QWidget *add) {
                type(child<QLineEdit>(add, "EditNameNewOrg"), name);
                child<QPushButton>(add, "b_applyAddOrg")->click();
            });
            p.chooseOrg->b_addOrgName->click();
            QCOMPARE(p.chooseOrg->sLabelFullName->text(), name);
            p.chooseOrg->sBB_choose->click();
        });
        // doFirstShow opens the chooser modally and returns after sBB_choose has been clicked in
        // the handler above.
        p.mf->doFirstShow();
        QVERIFY(!terminationRequested());
        QVERIFY(p.mf->isRevealed());
        QCOMPARE(p.mf->windowTitle(), QStringLiteral("Norvalink Форма 2-ТП (отходы) - [") + name + "]");
        const int orgId = p.mf->context().orgId;
        QVERIFY(orgId > 0);
        // A yearId of -1 means the chosen organisation has no year selected yet.
        QCOMPARE(p.mf->context().yearId, -1);

        // A reporting year, with the requisites copied from the organisation.
        onNextModal([&](QWidget *add) {
            type(child<QLineEdit>(add, "EditNameNewYear"), QStringLiteral("2025"));
            child<QPushButton>(add, "b_applyAddYear")->click();
        });
        // AddYear opens the year dialog handled above; afterwards the new year is the current one
        // in both the context and the window.
        p.mf->ribbon()->button(Command::AddYear)->click();
        QVERIFY(p.mf->context().yearId > 0);
        QCOMPARE(p.mf->context().yearText, QStringLiteral("2025"));
        QCOMPARE(p.mf->currentYearText(), QStringLiteral("2025"));
        QCOMPARE(p.mf->statusText(), QStringLiteral("Год добавлен"));
        // Once an organisation is chosen, EditOrg has to be available.
        QVERIFY(p.mf->ribbon()->button(Command::EditOrg)->isEnabled());

        // The organisation's requisites.
        onNextModal([&](QWidget *dlg) {
            type(child<QLineEdit>(dlg, "OrgSNameEdit"), QStringLiteral("Вторсырьё"));
            type(child<QLineEdit>(dlg, "OrgInnEdit"), QStringLiteral("1234567894"));
            type(child<QLineEdit>(dlg, "OrgKppEdit"), QStringLiteral("123401001"));
            type(child<QLineEdit>(dlg, "OrgIndexEdit"), QStringLiteral("160000"));
            type(child<QLineEdit>(dlg, "OrgAdrEdit"), QStringLiteral("г. Вологда"));
            type(child<QLineEdit>(dlg, "OrgStreetEdit"), QStringLiteral("ул. Мира, д. 1"));
            type(child<QLineEdit>(dlg, "OrgDirEdit"), QStringLiteral("Иванов Иван Иванович"));
            child<QPushButton>(dlg, "sb_apply")->click();
        });
        p.mf->ribbon()->button(Command::EditOrg)->click();
        // No messages may appear for complete requisites; otherwise their texts are joined into
        // the failure report.
        QVERIFY2(messages.shown.isEmpty(), qPrintable(messages.texts().join(" | ")));
        QCOMPARE(p.mf->statusText(), QStringLiteral("Данные организации изменены"));
        QCOMPARE(textOf(p.dm->ConnectionData.scalar(
                     QStringLiteral("select INN from Organizations where \"_ID_ORG\"=?"), {orgId})),
                 QStringLiteral("1234567894"));
        // ADDJ_INDEX comes back as a number, so the index typed as text is stored as an integer.
        QCOMPARE(p.dm->ConnectionData.scalar(
                     QStringLiteral("select ADDJ_INDEX from Organizations where \"_ID_ORG\"=?"), {orgId}).toLongLong(),
                 160000LL);
        // The main window's own OrgInnEdit shows the saved value without the dialog being opened
        // again.
        QCOMPARE(child<QLineEdit>(p.mf.get(), "OrgInnEdit")->text(), QStringLiteral("1234567894"));

        // The year's requisites: refilled from the organisation, an official,
        // an office from the picker; the missing ones are accepted with Yes.
        messages.answers << MsgAnswer::Ok << MsgAnswer::Yes;
        // The queued answers go in order: Ok to the first message shown during this dialog, Yes to
        // the question about the empty fields, which lets the year be saved anyway.
        onNextModal([&](QWidget *dlg) {
            // The address appearing in OrgYearAdrEdit shows that the fill copied the
            // organisation's requisites into the year.
            child<QPushButton>(dlg, "sB_fillYearFromOrg")->click();
            QCOMPARE(child<QLineEdit>(dlg, "OrgYearAdrEdit")->text(), QStringLiteral("г. Вологда"));
            type(child<QLineEdit>(dlg, "EditYearCompilPost"), QStringLiteral("эколог"));
            type(child<QLineEdit>(dlg, "EditYearCompilName"), QStringLiteral("Петрова А. А."));
            // The office picker is a further modal opened by sB_chooseRpn; its handler selects the
            // single exact match and applies.
            onNextModal([&](QWidget *picker) {
                auto *list = child<QListWidget>(picker, "sLBRpn");
                const auto found = list->findItems(QStringLiteral("УРПН по Вологодской области"), Qt::MatchExactly);
                QCOMPARE(found.size(), 1);
                list->setCurrentItem(found.first());
                child<QPushButton>(picker, "sb_apply")->click();
            });
            child<QToolButton>(dlg, "sB_chooseRpn")->click();
            QCOMPARE(child<QLineEdit>(dlg, "OrgYearRpnEdit")->text(), QStringLiteral("УРПН по Вологодской области"));
            child<QPushButton>(dlg, "sb_apply")->click();
        });
        p.mf->ribbon()->button(Command::EditYear)->click();
        // The second message is the Yes/No question that names the empty phone field, and the year
        // values below are read from the database after the Yes.
        QCOMPARE(messages.shown.size(), 2);
        QCOMPARE(messages.shown.at(1).buttons, MsgButtons::YesNo);
        QVERIFY(messages.shown.at(1).text.contains(QStringLiteral("Поле {Телефон}: не заполнено")));
        const int yearId = p.mf->context().yearId;
        Database &db = p.dm->ConnectionData;
        QCOMPARE(textOf(db.scalar(QStringLiteral("select ADDRESS from Years where \"_ID_YEAR\"=?"), {yearId})),
                 QStringLiteral("г. Вологда"));
        QCOMPARE(textOf(db.scalar(QStringLiteral("select ROSPRIR from Years where \"_ID_YEAR\"=?"), {yearId})),
                 QStringLiteral("УРПН по Вологодской области"));
        QCOMPARE(textOf(db.scalar(QStringLiteral("select COMPILEDFORMNAME from Years where \"_ID_YEAR\"=?"), {yearId})),
                 QStringLiteral("Петрова А. А."));
        QCOMPARE(child<QLineEdit>(p.mf.get(), "OrgYearRpnEdit")->text(), QStringLiteral("УРПН по Вологодской области"));
    }
};

int main(int argc, char **argv)
{
    norva::Application app(argc, argv);
    TestNewUser test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_newuser.moc"
