// Looks at Lumero32.scr from another program for the launch tests under Wine:
// the settings role's windows as Windows' task bar and the caller see them,
// and the saver window's answers to a change of the foreground and of the
// display. Prints lines key=value.
//
//   launch_probe host CAPTION      a caller's window: prints hwnd=, lives until closed
//   launch_probe settings CAPTION  waits for the dialog; prints who owns it, whether
//                                  its caller is disabled, and the captions of the
//                                  program's windows that have a task-bar button
//   launch_probe enabled HWND      whether the window takes input again
//   launch_probe preview HWND      waits for the saver's child in HWND, prints it, closes it
//   launch_probe foreground        shows a window of its own and takes the foreground
//   launch_probe whose             the class of the window in the foreground
//   launch_probe displaychange     shrinks the saver window, tells it the display
//                                  changed, prints its rectangle and the screen's

#include "tests/win32/probe_windows.h"

#include <windows.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <string>
#include <vector>

namespace {

constexpr const wchar_t* SaverClass = L"TDesktopWindow";

HWND handleOf(const wchar_t* text) { return reinterpret_cast<HWND>(intptr_t(std::wcstoll(text, nullptr, 10))); }

void printRect(const char* key, const RECT& r)
{
    std::printf("%s=%ld,%ld,%ld,%ld\n", key, r.left, r.top, r.right, r.bottom);
}

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

HWND makeWindow(const wchar_t* caption)
{
    WNDCLASSW windowClass {};
    windowClass.lpfnWndProc = hostProc;
    windowClass.hInstance = ::GetModuleHandleW(nullptr);
    windowClass.hbrBackground = static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH));
    windowClass.lpszClassName = L"LumeroLaunchProbe";
    ::RegisterClassW(&windowClass);
    HWND window = ::CreateWindowExW(0, windowClass.lpszClassName, caption, WS_OVERLAPPEDWINDOW, 40, 40, 300, 200,
        nullptr, nullptr, windowClass.hInstance, nullptr);
    ::ShowWindow(window, SW_SHOW);
    ::UpdateWindow(window);
    return window;
}

void runLoop(DWORD milliseconds)
{
    const DWORD end = ::GetTickCount() + milliseconds;
    MSG message;
    for (;;) {
        const DWORD now = ::GetTickCount();
        if (int32_t(end - now) <= 0)
            return;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            if (message.message == WM_QUIT)
                return;
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
}

int runHost(const wchar_t* caption)
{
    HWND host = makeWindow(caption);
    ::SetForegroundWindow(host);
    std::printf("hwnd=%lu\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(host)));
    std::fflush(stdout);
    runLoop(120000);
    return 0;
}

// The windows that Windows' task bar shows a button for: visible top-level
// windows that have no owner and are no tool windows, or ask for a button.
std::vector<std::string> taskBarCaptions(DWORD process)
{
    struct Search {
        DWORD process;
        std::vector<std::string> captions;
    } search { process, {} };
    ::EnumWindows(
        [](HWND window, LPARAM data) WINAPI -> BOOL {
            auto& s = *reinterpret_cast<Search*>(data);
            DWORD owner = 0;
            ::GetWindowThreadProcessId(window, &owner);
            if (owner != s.process || !::IsWindowVisible(window))
                return TRUE;
            const LONG exStyle = ::GetWindowLongW(window, GWL_EXSTYLE);
            const bool owned = ::GetWindow(window, GW_OWNER) != nullptr;
            if ((exStyle & WS_EX_APPWINDOW) || (!owned && !(exStyle & WS_EX_TOOLWINDOW)))
                s.captions.push_back(probe::TextOf(window));
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    std::sort(search.captions.begin(), search.captions.end());
    return search.captions;
}

int probeSettings(const wchar_t* caption)
{
    HWND dialog = probe::WaitForVisibleWindow(nullptr, caption);
    if (!dialog)
        return 1;
    ::Sleep(300);
    DWORD process = 0;
    ::GetWindowThreadProcessId(dialog, &process);
    HWND owner = ::GetWindow(dialog, GW_OWNER);
    std::printf("dialog_owner=%s\n", owner ? probe::ClassOf(owner).c_str() : "none");
    HWND caller = owner ? ::GetWindow(owner, GW_OWNER) : nullptr;
    std::printf("caller=%s\n", caller ? probe::TextOf(caller).c_str() : "none");
    if (caller)
        std::printf("caller_enabled=%s\n", ::IsWindowEnabled(caller) ? "yes" : "no");
    for (const std::string& text : taskBarCaptions(process))
        std::printf("task_bar=%s\n", text.c_str());
    return 0;
}

// The full-screen saver: whether it is a tool window, and the task-bar
// buttons of its process (none).
int probeSaverBar()
{
    HWND saver = nullptr;
    for (int i = 0; i < 100 && !saver; ++i, ::Sleep(100))
        saver = ::FindWindowW(SaverClass, nullptr);
    if (!saver)
        return 1;
    DWORD process = 0;
    ::GetWindowThreadProcessId(saver, &process);
    std::printf("tool_window=%s\n", (::GetWindowLongW(saver, GWL_EXSTYLE) & WS_EX_TOOLWINDOW) ? "yes" : "no");
    for (const std::string& text : taskBarCaptions(process))
        std::printf("task_bar=%s\n", text.c_str());
    return 0;
}

int probeEnabled(HWND window)
{
    std::printf("enabled=%s\n", ::IsWindowEnabled(window) ? "yes" : "no");
    return 0;
}

int probePreview(HWND host)
{
    for (int i = 0; i < 150; ++i) {
        HWND child = ::FindWindowExW(host, nullptr, SaverClass, nullptr);
        if (child && ::IsWindowVisible(child)) {
            const LONG style = ::GetWindowLongW(child, GWL_STYLE);
            std::printf("child=%s\n", (style & WS_CHILD) ? "yes" : "no");
            ::PostMessageW(child, WM_CLOSE, 0, 0);
            return 0;
        }
        ::Sleep(100);
    }
    std::printf("child=none\n");
    return 1;
}

int takeForeground()
{
    HWND window = makeWindow(L"Lumero foreground taker");
    ::SetForegroundWindow(window);
    ::SetActiveWindow(window);
    runLoop(300);
    std::printf("foreground=%s\n", ::GetForegroundWindow() == window ? "yes" : "no");
    std::fflush(stdout);
    runLoop(3000);
    return 0;
}

int changeDisplay()
{
    HWND saver = probe::WaitForVisibleWindow(SaverClass, nullptr);
    if (!saver)
        return 1;
    ::SetWindowPos(saver, nullptr, 10, 20, 200, 150, SWP_NOZORDER | SWP_NOACTIVATE);
    RECT r;
    ::GetWindowRect(saver, &r);
    printRect("shrunk", r);
    const int width = ::GetSystemMetrics(SM_CXSCREEN), height = ::GetSystemMetrics(SM_CYSCREEN);
    DWORD_PTR result = 0;
    ::SendMessageTimeoutW(saver, WM_DISPLAYCHANGE, 32, MAKELPARAM(width, height), SMTO_BLOCK, 5000, &result);
    ::Sleep(300);
    ::GetWindowRect(saver, &r);
    printRect("rect", r);
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    printRect(
        "screen", { x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN) });
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const std::wstring mode = argc >= 2 ? argv[1] : L"";
    int status = 2;
    if (mode == L"host" && argc >= 3)
        status = runHost(argv[2]);
    else if (mode == L"settings" && argc >= 3)
        status = probeSettings(argv[2]);
    else if (mode == L"enabled" && argc >= 3)
        status = probeEnabled(handleOf(argv[2]));
    else if (mode == L"preview" && argc >= 3)
        status = probePreview(handleOf(argv[2]));
    else if (mode == L"saverbar")
        status = probeSaverBar();
    else if (mode == L"foreground")
        status = takeForeground();
    else if (mode == L"whose") {
        HWND window = ::GetForegroundWindow();
        std::printf("foreground_class=%s\n", window ? probe::ClassOf(window).c_str() : "none");
        status = 0;
    } else if (mode == L"displaychange")
        status = changeDisplay();
    else
        std::fprintf(stderr, "usage: see the top of launch_probe.cpp\n");
    std::fflush(stdout);
    return status;
}
