/*
 * Turns termination signals into an orderly exit of the event loop. The handler only writes one
 * byte to a socket pair. A notifier in the main thread reads that byte and calls
 * requestTermination, which sets a flag and asks the application to exit. resetTermination clears
 * the flag and the signal count.
 */
#include "app/termination.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace norva {

namespace {
bool g_requested = false;
int g_pipe[2] = {-1, -1};
QSocketNotifier *g_notifier = nullptr;
std::atomic<int> g_signals{0};

void onSignal(int signo)
{
    // A second signal while the first one's orderly end runs ends at once.
    if (g_signals.fetch_add(1) > 0)
        ::_exit(128 + signo);
    // errno is saved and restored so the interrupted code does not see the write's error.
    const int saved = errno;
    const char c = 1;
    if (g_pipe[0] >= 0)
        (void)!::write(g_pipe[0], &c, 1);
    errno = saved;
}
} // namespace

void requestTermination()
{
    g_requested = true;
    if (QCoreApplication::instance())
        QCoreApplication::exit(0);
}

bool terminationRequested() { return g_requested; }

void resetTermination()
{
    g_requested = false;
    g_signals = 0;
}

void installTerminationSignals()
{
    // The socket pair and notifier are created once; later calls only reinstall the handlers.
    if (g_pipe[0] < 0) {
        if (::socketpair(AF_UNIX, SOCK_STREAM, 0, g_pipe) != 0)
            return;
        g_notifier = new QSocketNotifier(g_pipe[1], QSocketNotifier::Read, QCoreApplication::instance());
        QObject::connect(g_notifier, &QSocketNotifier::activated, [] {
            char c;
            (void)!::read(g_pipe[1], &c, 1);
            requestTermination();
        });
    }
    struct sigaction sa = {};
    sa.sa_handler = onSignal;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signo : {SIGTERM, SIGINT, SIGHUP})
        sigaction(signo, &sa, nullptr);
}

} // namespace norva
