#include "platform/ui/application.h"

#include "platform/ui/message_box.h"

#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QTimer>

namespace platform {

namespace {
Application* s_instance = nullptr;
}

struct Application::Impl {
    Impl(int& argc, char** argv)
        : app(argc, argv)
    {
        // Only wakes a blocked wait at the frame's deadline; it carries no work.
        deadline.setSingleShot(true);
        deadline.setTimerType(Qt::PreciseTimer);
    }
    QApplication app;
    QTimer deadline;
};

Application::Application(int& argc, char** argv)
    : m_impl(std::make_unique<Impl>(argc, argv))
{
    s_instance = this;
    // The loop is ours: closing the last window must not end it behind our back.
    QApplication::setQuitOnLastWindowClosed(false);
}

Application::~Application()
{
    s_instance = nullptr;
}

Application* Application::instance()
{
    return s_instance;
}

void Application::SetTitle(std::string title)
{
    m_title = std::move(title);
}

void Application::SetIdleHandler(IdleHandler handler)
{
    m_idle = std::move(handler);
}

void Application::Run()
{
    while (!m_terminated) {
        ProcessMessages();
        if (m_terminated)
            break;
        bool done = true;
        if (m_idle)
            m_idle(done);
        if (done && !m_terminated)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
}

void Application::Terminate()
{
    // Without an application object there is no loop of ours to end; Qt's own
    // exit() would leave a flag behind that makes every later modal box return.
    if (!s_instance)
        return;
    s_instance->m_terminated = true;
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        dispatcher->wakeUp();
}

void Application::ProcessMessages()
{
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void Application::WaitForMessages(int timeoutMs)
{
    m_impl->deadline.start(timeoutMs < 0 ? 0 : timeoutMs);
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    m_impl->deadline.stop();
}

void Application::ShowException(const std::exception& error) const
{
    ShowErrorBox(m_title, std::string(error.what()) + ".");
}

} // namespace platform
