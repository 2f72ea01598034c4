// The application object of the saver, the preview and the hosted saver: no
// toolkit, only the process's own loop over the display connection.

#include "platform/ui/application.h"

#include "platform/linux/event_loop.h"

#include <chrono>

namespace platform {

struct Application::Impl { };

Application::Application(int&, char**) { s_current = this; }

Application::~Application() { s_current = nullptr; }

void Application::waitForMessage() { EventLoop::instance().waitAndDispatch(std::nullopt); }

void Application::terminate()
{
    if (!s_current)
        return;
    s_current->m_terminated = true;
    EventLoop::instance().wakeUp();
}

void Application::processMessages() { EventLoop::instance().dispatchPending(); }

void Application::waitForMessages(int timeoutMs)
{
    EventLoop::instance().waitAndDispatch(
        EventLoop::Clock::now() + std::chrono::milliseconds(timeoutMs < 0 ? 0 : timeoutMs));
}

} // namespace platform
