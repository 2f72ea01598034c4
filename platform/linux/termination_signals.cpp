#include "platform/ui/termination_signals.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QSocketNotifier>
#include <QWidget>
#include <QtGlobal>
#include <atomic>
#include <cerrno>
#include <csignal>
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

    struct Receiver {
        std::function<void()> onSignal;
        QSocketNotifier* notifier = nullptr;
    };

    Receiver& theReceiver()
    {
        static Receiver receiver;
        return receiver;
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

    // A modal box (an error box at start, say) runs a loop of its own, and the
    // code that showed it waits until it is answered; onSignal ends the program's
    // loop, which only returns once the box is gone. So every modal window that
    // shows is ended here as if it had been closed, and the program goes on to
    // its orderly end.
    void endModalWindows()
    {
        auto* application = qobject_cast<QApplication*>(QCoreApplication::instance());
        if (!application)
            return;
        // Bounded: a window that will not close must not hold the handler.
        for (int i = 0; i < 16; ++i) {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal)
                return;
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->done(QDialog::Rejected);
            else
                modal->hide();
        }
    }

    void drainAndNotify()
    {
        char buffer[64];
        while (read(signalPipe[0], buffer, sizeof buffer) > 0) { }
        unhandledSignals = 0;
        // A copy, so that onSignal may install another handler.
        auto onSignal = theReceiver().onSignal;
        if (onSignal) {
            onSignal();
            endModalWindows();
        }
    }

    bool makeNotifier()
    {
        auto* application = QCoreApplication::instance();
        if (!application) {
            qWarning("InstallTerminationSignals: no application object yet; signals keep their default action");
            return false;
        }
        if (signalPipe[0] < 0 && pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0) {
            qWarning("InstallTerminationSignals: cannot make a pipe; signals keep their default action");
            return false;
        }
        auto* notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, application);
        QObject::connect(notifier, &QSocketNotifier::activated, notifier, &drainAndNotify);
        // Once the event loop is gone nothing would read the pipe any more: the
        // signals get their default action back.
        QObject::connect(notifier, &QObject::destroyed, [] {
            setDisposition(SIG_DFL);
            theReceiver().notifier = nullptr;
        });
        theReceiver().notifier = notifier;
        return true;
    }

} // namespace

void InstallTerminationSignals(std::function<void()> onSignal)
{
    if (!theReceiver().notifier && !makeNotifier())
        return;
    theReceiver().onSignal = std::move(onSignal);
    setDisposition(&onTerminationSignal);
}

void RestoreTerminationSignals()
{
    setDisposition(SIG_DFL);
    theReceiver().onSignal = nullptr;
}

} // namespace platform
