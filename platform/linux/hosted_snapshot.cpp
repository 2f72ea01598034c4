/*
 * Finds where a hosted saver's desktop picture lies: a screenshot pixmap named on the host window,
 * or else the root window, with the rectangle under the host. Errors from a vanished window are
 * caught by an X11ErrorTrap and give nothing.
 */
#include "platform/ui/hosted_snapshot.h"

#include "platform/linux/x11_connection.h"
#include "platform/linux/x11_handles.h"

#include <X11/Xatom.h>

#include <algorithm>

namespace platform {

namespace {

// The pixmap that the window's _SCREENSAVER_SCREENSHOT property names, or 0.
Pixmap screenshotPixmap(Display* dpy, Window window)
{
    const Atom property = XInternAtom(dpy, "_SCREENSAVER_SCREENSHOT", False);
    const std::vector<unsigned long> items = ReadListProperty(dpy, window, property, XA_PIXMAP, 1);
    // Exactly one item names a pixmap; none or more give 0.
    return items.size() == 1 ? Pixmap(items[0]) : 0;
}

TRect clipped(TRect r, int32_t width, int32_t height)
{
    // For a window at (-10, 5) sized 100×100 on a 1920×1080 screen the result is {0, 5, 90, 105}.
    return TRect { std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width), std::min(r.Bottom, height) };
}

} // namespace

std::optional<SnapshotSource> HostedSnapshotSource(uint32_t hostWindow)
{
    Display* dpy = X11Connection::display();
    if (!dpy || hostWindow == 0)
        return std::nullopt;
    X11ErrorTrap trap;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, hostWindow, &a) || trap.failed())
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The host's origin in root coordinates gives its rectangle on the screen.
    XTranslateCoordinates(dpy, hostWindow, a.root, 0, 0, &x, &y, &child);
    TRect onScreen { x, y, x + a.width, y + a.height };

    Pixmap pixmap = screenshotPixmap(dpy, hostWindow);
    Window root = 0;
    int px = 0, py = 0;
    unsigned pw = 0, ph = 0, border = 0, depth = 0;
    if (pixmap && XGetGeometry(dpy, pixmap, &root, &px, &py, &pw, &ph, &border, &depth) && !trap.failed()) {
        // A pixmap of the host's own size is taken whole, from its origin.
        if (int(pw) == a.width && int(ph) == a.height)
            return SnapshotSource { uint32_t(pixmap), TRect { 0, 0, a.width, a.height } };
        return SnapshotSource { uint32_t(pixmap), clipped(onScreen, int32_t(pw), int32_t(ph)) };
    }
    Screen* screen = a.screen;
    // Without a usable pixmap the root window is read, clipped to the screen.
    return SnapshotSource { uint32_t(a.root), clipped(onScreen, WidthOfScreen(screen), HeightOfScreen(screen)) };
}

} // namespace platform
