#include "platform/ui/termination_signals.h"

#include "platform/linux/event_loop.h"
#include "platform/linux/widget_library.h"

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace platform {

namespace {

    constexpr int Signals[] = { SIGTERM, SIGINT, SIGHUP };

    // A signal whose earlier ones are still unhandled after this many ends the
    // process the default way, so that a hung event loop can still be stopped.
    constexpr int UnhandledLimit = 3;

    // Signal dispositions belong to the process, so what the handler reaches is
    // process-wide too. The handler may touch only these.
    int signalPipe[2] = { -1, -1 };
    std::atomic<int> unhandledSignals { 0 };
    static_assert(std::atomic<int>::is_always_lock_free, "the signal handler needs a lock-free counter");

    std::function<void()>& receiver()
    {
        static std::function<void()> onSignal;
        return onSignal;
    }

    // Async-signal-safe: one write, errno kept for the interrupted code.
    void onTerminationSignal(int signal)
    {
        int savedErrno = errno;
        if (unhandledSignals.fetch_add(1) + 1 >= UnhandledLimit) {
            std::signal(signal, SIG_DFL);
            std::raise(signal);
        }
        char byte = 1;
        if (write(signalPipe[1], &byte, 1) < 0) {
            // A full pipe already holds a wake-up for the event loop.
        }
        errno = savedErrno;
    }

    void setDisposition(void (*handler)(int))
    {
        struct sigaction action = {};
        action.sa_handler = handler;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        for (int signal : Signals)
            sigaction(signal, &action, nullptr);
    }

    void drainAndNotify()
    {
        char buffer[64];
        while (read(signalPipe[0], buffer, sizeof buffer) > 0) { }
        unhandledSignals = 0;
        // A copy, so that onSignal may install another handler.
        auto onSignal = receiver();
        if (onSignal) {
            onSignal();
            // A modal box runs a loop of its own, and the code that showed it
            // waits for its answer: it is ended as if it had been closed, so
            // that the program goes on to its orderly end.
            EndWidgetModalWindows();
        }
    }

    bool watchPipe()
    {
        static bool watched = false;
        if (watched)
            return true;
        if (pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            std::fputs("lumero32: cannot make a pipe; signals keep their default action\n", stderr);
            return false;
        }
        EventLoop::instance().watch(signalPipe[0], drainAndNotify);
        watched = true;
        return true;
    }

} // namespace

void InstallTerminationSignals(std::function<void()> onSignal)
{
    if (!watchPipe())
        return;
    receiver() = std::move(onSignal);
    setDisposition(&onTerminationSignal);
}

void RestoreTerminationSignals()
{
    setDisposition(SIG_DFL);
    receiver() = nullptr;
}

} // namespace platform
