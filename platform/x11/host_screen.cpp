/*
 * Finds the monitor that holds a window: the centre of the window's rectangle is tested against
 * each monitor RandR reports, and the first monitor holding it is returned. With no display or no
 * matching monitor, the whole screen is returned.
 */
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_windows.h"

#include <X11/extensions/Xrandr.h>

#include <memory>

namespace platform::x11 {

std::optional<TRect> ScreenOfWindow(uint32_t window)
{
    std::optional<TRect> rect = WindowRect(window);
    if (!rect)
        return std::nullopt;
    // Example: a window from x 1900 to 2100 has its centre at 2000, so it belongs to a monitor
    // spanning 1920 to 3840.
    const TPoint centre { (rect->Left + rect->Right) / 2, (rect->Top + rect->Bottom) / 2 };
    Display* dpy = X11Connection::display();
    int count = 0;
    // The monitors as the server lays them out, in root-window pixels.
    const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> monitors(
        dpy ? XRRGetMonitors(dpy, DefaultRootWindow(dpy), True, &count) : nullptr, XRRFreeMonitors);
    for (int i = 0; monitors && i < count; ++i) {
        const XRRMonitorInfo& m = monitors.get()[i];
        const TRect monitor { m.x, m.y, m.x + m.width, m.y + m.height };
        // Right and bottom edges are exclusive, so a centre on a shared edge goes to only one
        // monitor.
        if (centre.X >= monitor.Left && centre.X < monitor.Right && centre.Y >= monitor.Top
            && centre.Y < monitor.Bottom)
            return monitor;
    }
    return TRect { 0, 0, ScreenWidth(), ScreenHeight() };
}

} // namespace platform::x11
