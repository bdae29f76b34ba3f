// The program's whole run on the data folder given as the first argument,
// with messages answered by script instead of message boxes.
// With "--stuck" instead: the signal handlers only, and a main thread that
// never returns to an event loop, as if the orderly end hung.
#include "app/program.h"
#include "app/termination.h"
#include "store/database.h"
#include "support/scriptedmessenger.h"

#include <cstdio>
#include <unistd.h>

int main(int argc, char **argv)
{
    norva::prepareEmbeddedEngine();
    norva::Application app(argc, argv);
    if (argc > 1 && QByteArray(argv[1]) == "--stuck") {
        norva::installTerminationSignals();
        std::puts("ready");
        std::fflush(stdout);
        for (;;)
            ::pause();
    }
    norva::test::ScriptedMessenger messages;
    return norva::runProgram(app, argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
}
