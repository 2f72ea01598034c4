/*
 * Drives the thread's Win32 message queue for the Application whose constructor ran last:
 * terminate sets its terminated flag and posts a quit message, and processMessages dispatches
 * queued messages but turns WM_QUIT into that flag.
 */
#include "platform/ui/application.h"

#include <windows.h>

namespace platform {

struct Application::Impl { };

Application::Application(int&, char**)
    : m_impl(std::make_unique<Impl>())
{
    s_current = this;
}

Application::~Application() { s_current = nullptr; }

void Application::waitForMessage()
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, INFINITE, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

void Application::terminate()
{
    if (!s_current)
        return;
    s_current->m_terminated = true;
    ::PostQuitMessage(0);
}

void Application::processMessages()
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

// A negative timeout becomes zero, so the wait only polls before the queue is drained.
void Application::waitForMessages(int timeoutMs)
{
    ::MsgWaitForMultipleObjectsEx(0, nullptr, DWORD(timeoutMs < 0 ? 0 : timeoutMs), QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    processMessages();
}

} // namespace platform
