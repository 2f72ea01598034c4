#include "platform/ui/application.h"

#include "platform/ui/message_box.h"

#include <stdexcept>

// What every platform's application object shares: the title, the idle
// handler and the message loop that calls it. Each platform supplies the
// object's making, its queue (processMessages, waitForMessages, Terminate)
// and waitForMessage.

namespace platform {

Application* Application::s_current = nullptr;

Application* Application::instance() { return s_current; }

void Application::setTitle(std::string title) { m_title = std::move(title); }

void Application::setIdleHandler(IdleHandler handler) { m_idle = std::move(handler); }

void Application::terminateNow()
{
    if (s_current)
        s_current->m_terminatingNow = true;
    terminate();
}

void Application::run()
{
    while (!m_terminated) {
        processMessages();
        if (m_terminated)
            break;
        bool done = true;
        if (m_idle)
            m_idle(done);
        if (done && !m_terminated)
            waitForMessage();
    }
}

void Application::showException(const std::exception& error) const
{
    ShowErrorBox(m_title, std::string(error.what()) + ".");
}

void ShowHandlerError(const std::exception& error)
{
    if (const Application* app = Application::instance())
        app->showException(error);
}

void ShowUnknownHandlerError() { ShowHandlerError(std::runtime_error(UnknownErrorText)); }

} // namespace platform
