#include "platform/ui/application.h"

#include "platform/ui/message_box.h"

#include <windows.h>

namespace platform {

namespace {
Application* s_instance = nullptr;
}

struct Application::Impl { };

Application::Application(int&, char**)
    : m_impl(std::make_unique<Impl>())
{
    s_instance = this;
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
        // Blocks until a message is waiting, one already in the queue included.
        if (done && !m_terminated)
            ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    }
}

void Application::Terminate()
{
    if (!s_instance)
        return;
    s_instance->m_terminated = true;
    ::PostQuitMessage(0);
}

void Application::ProcessMessages()
{
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            m_terminated = true;
            continue;
        }
        ::TranslateMessage(&message);
        ::DispatchMessageW(&message);
    }
}

void Application::WaitForMessages(int timeoutMs)
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(timeoutMs < 0 ? 0 : timeoutMs), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    ProcessMessages();
}

void Application::ShowException(const std::exception& error) const
{
    ShowErrorBox(m_title, std::string(error.what()) + ".");
}

} // namespace platform
