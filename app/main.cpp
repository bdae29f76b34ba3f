#include "app/program.h"
#include "app/qtmessenger.h"
#include "store/database.h"

#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

int main(int argc, char **argv)
{
    norva::prepareEmbeddedEngine();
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
