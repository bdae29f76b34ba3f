#include "app/commandline.h"
#include "app/program.h"
#include "app/qtmessenger.h"
#include "report/batch/reportbatch.h"
#include "store/database.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    norva::prepareEmbeddedEngine();
    // Decided before any QApplication exists: the command line needs no display.
    if (norva::isReportCommandLine(norva::programArguments(argc, argv)))
        return norva::runCommandLine(argc, argv);

    norva::Application app(argc, argv);

    // Qt's own buttons and dialogs in Russian.
    QTranslator qtRu;
    if (qtRu.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                  QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        app.installTranslator(&qtRu);

    norva::QtMessenger messages;
    norva::setMessenger(&messages);
    const int code = norva::runProgram(app);
    norva::setMessenger(nullptr);
    return code;
}
