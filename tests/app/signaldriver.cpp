// The program's whole run on the data folder given as the first argument,
// with messages answered by script instead of message boxes.
#include "app/program.h"
#include "store/database.h"
#include "support/scriptedmessenger.h"

int main(int argc, char **argv)
{
    norva::prepareEmbeddedEngine();
    norva::Application app(argc, argv);
    norva::test::ScriptedMessenger messages;
    return norva::runProgram(app, argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
}
