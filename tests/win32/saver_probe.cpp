// Looks at the saver window of Lumero32.scr from another program, for the
// end-to-end tests under Wine. Prints what it finds as lines key=value.
//
//   saver_probe window
//     Waits for the top-level window of class "TDesktopWindow" and prints its
//     style (popup or child, topmost, caption), its rectangle and the virtual
//     screen's; then sends it the system command SC_SCREENSAVE (and one with
//     its low four bits set) and prints what each returned and whether the
//     window still stands.
//   saver_probe host MILLISECONDS
//     A host window for a preview: shows a window, prints its handle and its
//     client area on the screen, prints the style and rectangle of the child
//     of class "TDesktopWindow" when one appears in it, and destroys itself
//     after the given time.

#include "tests/win32/probe_windows.h"

#include <windows.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

constexpr const wchar_t* SaverClass = L"TDesktopWindow";

void printRect(const char* key, const RECT& r)
{
    std::printf("%s=%ld,%ld,%ld,%ld\n", key, r.left, r.top, r.right, r.bottom);
}

int probeWindow()
{
    HWND saver = probe::WaitForVisibleWindow(SaverClass, nullptr);
    if (!saver)
        return 1;
    const LONG style = ::GetWindowLongW(saver, GWL_STYLE);
    const LONG exStyle = ::GetWindowLongW(saver, GWL_EXSTYLE);
    std::printf("popup=%s\n", (style & WS_POPUP) ? "yes" : "no");
    std::printf("caption=%s\n", (style & (WS_CAPTION | WS_THICKFRAME | WS_SYSMENU)) ? "yes" : "no");
    std::printf("topmost=%s\n", (exStyle & WS_EX_TOPMOST) ? "yes" : "no");
    RECT r;
    ::GetWindowRect(saver, &r);
    printRect("rect", r);
    const int x = ::GetSystemMetrics(SM_XVIRTUALSCREEN), y = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    printRect(
        "screen", { x, y, x + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), y + ::GetSystemMetrics(SM_CYVIRTUALSCREEN) });
    DWORD_PTR result = 99;
    ::SendMessageTimeoutW(saver, WM_SYSCOMMAND, SC_SCREENSAVE, 0, SMTO_BLOCK, 5000, &result);
    std::printf("screensave=%lu\n", static_cast<unsigned long>(result));
    result = 99;
    ::SendMessageTimeoutW(saver, WM_SYSCOMMAND, SC_SCREENSAVE | 0xF, 0, SMTO_BLOCK, 5000, &result);
    std::printf("screensave_low_bits=%lu\n", static_cast<unsigned long>(result));
    ::Sleep(300);
    std::printf("standing=%s\n", ::IsWindow(saver) && ::IsWindowVisible(saver) ? "yes" : "no");
    return 0;
}

bool s_childSeen = false;

LRESULT CALLBACK hostProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_TIMER && !s_childSeen) {
        HWND child = ::FindWindowExW(window, nullptr, SaverClass, nullptr);
        if (child && ::IsWindowVisible(child)) {
            s_childSeen = true;
            const LONG style = ::GetWindowLongW(child, GWL_STYLE);
            std::printf("child=%s popup=%s\n", (style & WS_CHILD) ? "yes" : "no", (style & WS_POPUP) ? "yes" : "no");
            RECT r;
            ::GetClientRect(child, &r);
            printRect("child_client", r);
            std::fflush(stdout);
        }
        return 0;
    }
    if (message == WM_PAINT) {
        PAINTSTRUCT paint;
        HDC dc = ::BeginPaint(window, &paint);
        ::FillRect(dc, &paint.rcPaint, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::EndPaint(window, &paint);
        return 0;
    }
    if (message == WM_DESTROY) {
        ::PostQuitMessage(0);
        return 0;
    }
    return ::DefWindowProcW(window, message, wParam, lParam);
}

int runHost(int lifetimeMs)
{
    WNDCLASSW hostClass {};
    hostClass.lpfnWndProc = hostProc;
    hostClass.hInstance = ::GetModuleHandleW(nullptr);
    hostClass.lpszClassName = L"LumeroPreviewHost";
    ::RegisterClassW(&hostClass);
    // A dialog-sized frame, as the display settings' preview is.
    RECT frame { 0, 0, 320, 240 };
    ::AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND host = ::CreateWindowExW(0, L"LumeroPreviewHost", L"Preview host", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 60,
        80, frame.right - frame.left, frame.bottom - frame.top, nullptr, nullptr, hostClass.hInstance, nullptr);
    if (!host)
        return 1;
    ::ShowWindow(host, SW_SHOW);
    ::UpdateWindow(host);
    POINT origin { 0, 0 };
    ::ClientToScreen(host, &origin);
    RECT client;
    ::GetClientRect(host, &client);
    std::printf("hwnd=%lu\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(host)));
    std::printf("client=%ld,%ld,%ld,%ld\n", origin.x, origin.y, client.right, client.bottom);
    std::fflush(stdout);
    ::SetTimer(host, 1, 100, nullptr);
    const DWORD end = ::GetTickCount() + DWORD(lifetimeMs);
    MSG message;
    for (;;) {
        const DWORD now = ::GetTickCount();
        if (int32_t(end - now) <= 0)
            break;
        ::MsgWaitForMultipleObjects(0, nullptr, FALSE, end - now, QS_ALLINPUT);
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }
    ::DestroyWindow(host);
    std::printf("host=gone\n");
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc >= 2 && std::strcmp(argv[1], "window") == 0)
        return probeWindow();
    if (argc >= 3 && std::strcmp(argv[1], "host") == 0)
        return runHost(std::atoi(argv[2]));
    std::fprintf(stderr, "usage: saver_probe window | saver_probe host MILLISECONDS\n");
    return 2;
}
