// Questions about windows that are not ours, and the screen, on Win32.

#include "platform/ui/native_windows.h"

#include "platform/win32/native_window.h"

namespace win32 {

TRect VirtualScreen()
{
    const int32_t left = ::GetSystemMetrics(SM_XVIRTUALSCREEN);
    const int32_t top = ::GetSystemMetrics(SM_YVIRTUALSCREEN);
    return { left, top, left + ::GetSystemMetrics(SM_CXVIRTUALSCREEN), top + ::GetSystemMetrics(SM_CYVIRTUALSCREEN) };
}

} // namespace win32

namespace platform {

bool DisplayAvailable() { return true; }

bool WindowExists(uint32_t windowId) { return windowId != 0 && ::IsWindow(win32::HandleFromId(windowId)); }

std::optional<TRect> WindowRect(uint32_t windowId)
{
    RECT r;
    if (!::GetWindowRect(win32::HandleFromId(windowId), &r))
        return std::nullopt;
    return TRect { r.left, r.top, r.right, r.bottom };
}

std::optional<TPoint> WindowClientSize(uint32_t windowId)
{
    RECT r;
    if (!::GetClientRect(win32::HandleFromId(windowId), &r))
        return std::nullopt;
    return TPoint { r.right - r.left, r.bottom - r.top };
}

// The preview's host belongs to the Screen Saver Settings, which show it
// when they will: a program that does not own a window leaves its showing
// alone.
void ShowForeignWindow(uint32_t) { }

// The task bar shows a window's caption; Windows keeps no other name.
void SetWindowIconName(uint32_t, const std::string&) { }

int32_t ScreenWidth() { return win32::VirtualScreen().width(); }

int32_t ScreenHeight() { return win32::VirtualScreen().height(); }

} // namespace platform

int win32::DpiOf(HWND window)
{
    // Looked up, not linked: Windows 7 and 8 have no such call.
    using GetDpiForWindowCall = UINT(WINAPI*)(HWND);
    static const auto getDpiForWindow = reinterpret_cast<GetDpiForWindowCall>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(L"user32.dll"), "GetDpiForWindow")));
    if (getDpiForWindow && window)
        if (const UINT dpi = getDpiForWindow(window); dpi > 0)
            return int(dpi);
    HDC screen = ::GetDC(nullptr);
    const int dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
    return dpi > 0 ? dpi : 96;
}
