#include "platform/ui/application.h"

#include "platform/qt/toolkit_cursor.h"
#include "platform/ui/cursor_count.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cstdint>
#include <cstdlib>

namespace platform {

// Wakes a blocked wait at the frame's deadline and carries no work. One
// kernel timer, armed again for each wait: a toolkit timer would be made and
// dropped for every frame, with an allocation and a timer id each time.
class DeadlineTimer {
public:
    DeadlineTimer()
        : m_fd(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC))
    {
        if (m_fd < 0)
            return;
        m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
        QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] {
            uint64_t expirations = 0;
            ssize_t ignored = read(m_fd, &expirations, sizeof expirations);
            (void)ignored;
        });
    }
    ~DeadlineTimer()
    {
        m_notifier.reset();
        if (m_fd >= 0)
            close(m_fd);
    }
    DeadlineTimer(const DeadlineTimer&) = delete;
    DeadlineTimer& operator=(const DeadlineTimer&) = delete;

    bool usable() const { return m_fd >= 0; }

    // Arming again replaces the last deadline and clears an expiry not yet read.
    void arm(int ms)
    {
        itimerspec when {};
        when.it_value.tv_sec = ms / 1000;
        when.it_value.tv_nsec = long(ms % 1000) * 1000000L;
        if (ms <= 0)
            when.it_value.tv_nsec = 1; // all zero would disarm it
        timerfd_settime(m_fd, 0, &when, nullptr);
    }

private:
    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
};

// Without a session bus, the first use of one (the toolkit's accessibility
// bridge asks for it at start) makes the D-Bus library start dbus-launch,
// whose bus daemon outlives this process and holds X connections of its own.
// An address that no bus answers keeps the library from starting one; a
// session that has a bus keeps it.
struct NoBusAutostart {
    NoBusAutostart()
    {
        const char* address = std::getenv("DBUS_SESSION_BUS_ADDRESS");
        if (!address || !*address)
            setenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null", 1);
    }
};

struct Application::Impl {
    Impl(int& argc, char** argv)
        : app(argc, argv)
    {
    }
    NoBusAutostart noBusAutostart; // before the toolkit's application
    QApplication app;
    DeadlineTimer deadline;
    QTimer fallbackDeadline; // only when the kernel gives no timer
};

Application::Application(int& argc, char** argv)
    : m_impl(std::make_unique<Impl>(argc, argv))
{
    s_current = this;
    // The loop is ours: closing the last window must not end it behind our back.
    QApplication::setQuitOnLastWindowClosed(false);
    SetCursorShownHandler(ShowToolkitCursor);
}

Application::~Application()
{
    SetCursorShownHandler({});
    s_current = nullptr;
}

void Application::waitForMessage() { QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents); }

void Application::terminate()
{
    // Without an application object there is no loop of ours to end; Qt's own
    // exit() would leave a flag behind that makes every later modal box return.
    if (!s_current)
        return;
    s_current->m_terminated = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void Application::processMessages() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

void Application::waitForMessages(int timeoutMs)
{
    DeadlineTimer& deadline = m_impl->deadline;
    if (deadline.usable()) {
        deadline.arm(timeoutMs);
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        return;
    }
    m_impl->fallbackDeadline.setSingleShot(true);
    m_impl->fallbackDeadline.setTimerType(Qt::PreciseTimer);
    m_impl->fallbackDeadline.start(timeoutMs < 0 ? 0 : timeoutMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_impl->fallbackDeadline.stop();
}

} // namespace platform
