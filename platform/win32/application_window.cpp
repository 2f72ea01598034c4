#include "platform/win32/application_window.h"

#include "platform/win32/native_window.h"
#include "platform/win32/wide_text.h"

namespace win32 {

namespace {

    constexpr const wchar_t* ClassName = L"LumeroApplication";

    // What the task bar does to the application's window reaches the dialog:
    // its button's close command closes the dialog (without saving), and
    // activating the button activates the dialog.
    LRESULT CALLBACK windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        HWND dialog = ::GetLastActivePopup(window);
        switch (message) {
        case WM_CLOSE:
            if (dialog != window)
                ::PostMessageW(dialog, WM_CLOSE, 0, 0);
            return 0;
        case WM_ACTIVATE:
            if (LOWORD(wParam) != WA_INACTIVE && dialog != window && ::IsWindowEnabled(dialog)) {
                ::SetActiveWindow(dialog);
                return 0;
            }
            break;
        default:
            break;
        }
        return ::DefWindowProcW(window, message, wParam, lParam);
    }

    void registerClass()
    {
        static const bool registered = [] {
            WNDCLASSEXW windowClass {};
            windowClass.cbSize = sizeof(windowClass);
            windowClass.lpfnWndProc = windowProc;
            windowClass.hInstance = ::GetModuleHandleW(nullptr);
            // The program's own icon (resource 1), for the task-bar button.
            windowClass.hIcon = ::LoadIconW(windowClass.hInstance, MAKEINTRESOURCEW(1));
            windowClass.lpszClassName = ClassName;
            return ::RegisterClassExW(&windowClass) != 0;
        }();
        (void)registered;
    }

    bool belongsToThisProcess(HWND window)
    {
        DWORD process = 0;
        ::GetWindowThreadProcessId(window, &process);
        return process == ::GetCurrentProcessId();
    }

} // namespace

HWND CallerWindow(uint32_t named)
{
    HWND window = named ? HandleFromId(named) : nullptr;
    if (!window || !::IsWindow(window))
        window = ::GetForegroundWindow();
    if (!window || !::IsWindow(window) || window == ::GetDesktopWindow() || window == ::GetShellWindow()
        || belongsToThisProcess(window))
        return nullptr;
    return window;
}

ApplicationWindow::ApplicationWindow(const std::string& title, uint32_t callerWindow)
{
    registerClass();
    HWND caller = CallerWindow(callerWindow);
    // Without size, in the middle of the screen; shown, so that the task bar
    // has its button. Owned by the caller, so that it stays above it; the
    // owned window asks for its own button.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    m_window = ::CreateWindowExW(WS_EX_APPWINDOW, ClassName, WideFromUtf8(title).value_or(L"").c_str(),
        WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0, caller, nullptr, ::GetModuleHandleW(nullptr),
        nullptr);
    if (!m_window)
        return;
    ::SetWindowPos(m_window, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE | SWP_SHOWWINDOW);
    // Modal to the caller, as a dialog box owned by it would be.
    if (caller && ::IsWindowEnabled(caller)) {
        ::EnableWindow(caller, FALSE);
        m_caller = caller;
    }
}

ApplicationWindow::~ApplicationWindow()
{
    // The caller is usable again before our windows go, so that the system
    // hands the activation back to it.
    if (m_caller)
        ::EnableWindow(m_caller, TRUE);
    if (m_window)
        ::DestroyWindow(m_window);
}

} // namespace win32
