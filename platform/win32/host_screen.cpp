/*
 * Gives the rectangle, in screen coordinates, of the monitor that holds a window given by its
 * 32-bit id, or nothing when no such window exists.
 */
#include "platform/ui/host_screen.h"

#include "platform/win32/native_window.h"

#include <windows.h>

namespace platform {

std::optional<TRect> ScreenOfWindow(uint32_t window)
{
    HWND handle = win32::HandleFromId(window);
    if (!::IsWindow(handle))
        return std::nullopt;
    MONITORINFO info {};
    info.cbSize = sizeof info;
    // A window on no monitor counts as on the primary one; if the query fails, the primary
    // screen's size is used from the origin.
    if (!::GetMonitorInfoW(::MonitorFromWindow(handle, MONITOR_DEFAULTTOPRIMARY), &info))
        return TRect { 0, 0, ::GetSystemMetrics(SM_CXSCREEN), ::GetSystemMetrics(SM_CYSCREEN) };
    const RECT& r = info.rcMonitor;
    return TRect { r.left, r.top, r.right, r.bottom };
}

} // namespace platform
