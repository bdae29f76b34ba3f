// "Сформировать отчет в Excel" and "Печать / PDF" over real databases: the
// same checks as the packet, the save options, the file beside the packets.
#include "report/core/printedform.h"
#include "report/papercommands.h"
#include "report/tformexport.h"
#include "support/modal.h"
#include "support/reportworld.h"

#include <QPushButton>
#include <QtTest>

using namespace norva;
using namespace norva::test;

namespace {

// A ReportWorld with one waste row, plus PaperCommands wired to test doubles. The doubles are a
// fixed clock, a URL opener that records instead of opening, and a save-file asker that records
// the suggested path and returns answer.
struct PaperWorld : ReportWorld
{
    using ReportWorld::ReportWorld;
    std::unique_ptr<PaperCommands> paper;
    // Parented to the world's window, which owns it, so the test never deletes it.
    TFormExport *dialog = nullptr;
    QStringList asked; // suggested paths of the save dialogs
    QString answer;    // what the save dialog returns

    void openPaper()
    {
        // The world is opened before the row is added, and PaperCommands is made after both, so it
        // sees the finished data.
        open();
        addRow({{QStringLiteral("NAME"), QStringLiteral("Лампы ртутные")},
                {QStringLiteral("FKKO"), QStringLiteral("47110101521")},
                {QStringLiteral("DANGERCLASS"), 1},
                {QStringLiteral("GARBAGEFORPERIOD"), 0.125},
                {QStringLiteral("GARBAGETOOTHERORGTOTAL"), 0.125}});
        // Uses the same data module, context, offices and report commands as the window, so the
        // paper commands run the same checks as the packet.
        paper = std::make_unique<PaperCommands>(*dm, context, offices, commands(), win.get());
        dialog = new TFormExport(win.get());
        paper->setExportDialog(dialog);
        // A fixed clock makes the timestamp inside kName predictable.
        paper->setClock([] { return QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5)); });
        paper->setUrlOpener([this](const QUrl &url) {
            opened << url;
            // Returning true reports a successful open, so no failure message follows.
            return true;
        });
        paper->setSaveFileAsker([this](QWidget *, const QString &, const QString &suggested, const QString &) {
            asked << suggested;
            return answer;
        });
        // Messages from opening the world are dropped so each test sees only those from the paper
        // commands.
        messages.shown.clear();
    }
};

// The expected base name: report number, organisation, report year, then the clock's moment as
// day-month-year and hour-minute-second.
const QString kName = QStringLiteral("45_2тпо_Альфа_2025_год_02-01-2026_03-04-05");

} // namespace

class TestPaperCommands : public QObject
{
    Q_OBJECT

private slots:
    void workbookGoesWhereTheUserSays_data()
    {
        QTest::addColumn<bool>("saveAs");
        QTest::addColumn<bool>("openIt");
        QTest::newRow("default folder, opened") << false << true;
        QTest::newRow("save as, not opened") << true << false;
    }
    void workbookGoesWhereTheUserSays()
    {
        QFETCH(bool, saveAs);
        QFETCH(bool, openIt);
        PaperWorld w;
        w.openPaper();
        QTemporaryDir elsewhere;
        // A name with a space and apostrophes shows that the chosen path is used as given, with
        // only ".xlsx" appended.
        w.answer = elsewhere.filePath(QStringLiteral("копия 'для клиента'"));
        // The answer to "Открыть его?" decides whether the URL opener is called.
        w.messages.answers << (openIt ? MsgAnswer::Ok : MsgAnswer::Cancel);
        // The export dialog runs modally, so the click is queued. The callback first makes sure
        // the modal is that very dialog.
        onNextModal([&](QWidget *modal) {
            QCOMPARE(modal, static_cast<QWidget *>(w.dialog));
            (saveAs ? w.dialog->sB_saveAs : w.dialog->sB_saveDefault)->click();
        });
        w.paper->sRB_exportToExcelClick();

        // Save as writes the returned path plus ".xlsx"; the default writes kName into kFolder.
        const QString file = saveAs ? w.answer + QStringLiteral(".xlsx") : w.path(kFolder + QLatin1Char('/') + kName + QStringLiteral(".xlsx"));
        QVERIFY2(QFileInfo(file).size() > 0, qPrintable(file));
        QCOMPARE(w.messages.texts(),
                 QStringList{QStringLiteral("Отчет в Excel сохранен в файле «%1». Открыть его?").arg(file)});
        QCOMPARE(w.opened, openIt ? QList<QUrl>{QUrl::fromLocalFile(file)} : QList<QUrl>());
        if (saveAs) {
            // The default name is proposed; nothing is made in the report folder.
            QCOMPARE(QFileInfo(w.asked.value(0)).fileName(), kName + QStringLiteral(".xlsx"));
            QVERIFY(!QFileInfo::exists(w.path(QStringLiteral("Отчеты"))));
        }
    }

    void failedChecksOrFolderWriteNothing_data()
    {
        QTest::addColumn<bool>("blockedByChecks");
        QTest::newRow("a required requisite missing") << true;
        QTest::newRow("a file where the report folder should be") << false;
    }
    void failedChecksOrFolderWriteNothing()
    {
        QFETCH(bool, blockedByChecks);
        // An empty ADDRESS makes a required requisite missing, so the checks fail before any
        // dialog.
        PaperWorld w({}, blockedByChecks ? QVariantMap{{QStringLiteral("ADDRESS"), QString()}} : QVariantMap{});

        if (!blockedByChecks)
            w.files.writeFile(QStringLiteral("Отчеты"), "not a folder");
        w.openPaper();
        bool asked = false;
        if (!blockedByChecks)
            onNextModal([&](QWidget *) { w.dialog->sB_saveDefault->click(); });
        else // the save options must not be asked for: closed at once if they are
            QTimer::singleShot(200, w.dialog, [&] {
                asked = w.dialog->isVisible();
                w.dialog->reject();
            });
        w.paper->sRB_exportToExcelClick();
        QVERIFY(!asked);
        // In both cases the only message is one error box.
        QCOMPARE(w.kinds(), QStringList{kErrorBox});
        if (!blockedByChecks) // the folder, then the system's reason
            QVERIFY(w.messages.texts().value(0).startsWith(
                QStringLiteral("Не удалось создать папку «%1».\n")
                    .arg(QDir::toNativeSeparators(w.path(QStringLiteral("Отчеты"))))));
        QVERIFY(!w.dialog->isVisible());
        // No folder is created in either case, and the file placed in the second case is not
        // replaced by a folder.
        QVERIFY(!QFileInfo(w.path(QStringLiteral("Отчеты"))).isDir());
    }

    void printPreviewGetsTheFormAndSavesPdf()
    {
        PaperWorld w;
        w.openPaper();
        PrintedForm shown;
        QString suggested;
        // Replaces the preview window: the form and the suggested PDF path are captured instead of
        // shown.
        w.paper->setPreviewer([&](const PrintedForm &form, const QString &pdfPath) {
            shown = form;
            suggested = pdfPath;
        });
        w.paper->printForm();
        QVERIFY(w.messages.shown.isEmpty());
        QCOMPARE(shown.year, QStringLiteral("2025"));
        // The FKKO code "47110101521" from the row appears in the printed form grouped with
        // spaces.
        QCOMPARE(shown.rows.at(1).code, QStringLiteral("4 71 101 01 52 1"));
        // No report folder yet: the PDF is proposed beside the program's data.
        QCOMPARE(suggested, w.path(kName + QStringLiteral(".pdf")));

        const QString pdf = w.path(QStringLiteral("форма.pdf"));
        QVERIFY(w.paper->savePdf(shown, pdf));
        QProcess text;
        // Requires pdftotext on the PATH; the text it extracts proves the grouped code is really
        // in the PDF.
        text.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
        QVERIFY(text.waitForFinished(30000));
        QVERIFY(QString::fromUtf8(text.readAllStandardOutput()).contains(QStringLiteral("4 71 101 01 52 1")));
        // Only "форма.pdf" matches the pattern, so no temporary or partial sibling is left beside
        // it after saving.
        QCOMPARE(QDir(w.files.dir.path()).entryList({QStringLiteral("форма.pdf*")}, QDir::Files),
                 QStringList{QStringLiteral("форма.pdf")});
    }
};

QTEST_MAIN(TestPaperCommands)
#include "tst_papercommands.moc"
