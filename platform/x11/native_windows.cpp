// Questions about windows by their X ids, asked on a connection of our own:
// a protocol error never ends the process, it only makes the call report
// failure.

#include "platform/x11/x11_windows.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_handles.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstring>

namespace platform::x11 {

namespace {

    // Nothing for no connection, id 0, or an id the server rejects. The trap's sync makes a
    // BadWindow show up here, not later.
    std::optional<XWindowAttributes> attributesOf(Display* dpy, uint32_t windowId)
    {
        if (!dpy || windowId == 0)
            return std::nullopt;
        X11ErrorTrap trap;
        XWindowAttributes a;
        if (!XGetWindowAttributes(dpy, windowId, &a) || trap.failed())
            return std::nullopt;
        return a;
    }

} // namespace

bool WindowExists(uint32_t windowId) { return attributesOf(X11Connection::display(), windowId).has_value(); }

std::optional<TRect> WindowRect(uint32_t windowId)
{
    Display* dpy = X11Connection::display();
    auto a = attributesOf(dpy, windowId);
    if (!a)
        return std::nullopt;
    X11ErrorTrap trap;
    int x = 0, y = 0;
    Window child = 0;
    // The window may vanish between the two requests, so this one is trapped again.
    if (!XTranslateCoordinates(dpy, windowId, a->root, 0, 0, &x, &y, &child) || trap.failed())
        return std::nullopt;
    // The outer rectangle includes the X border on every side.
    x -= a->border_width;
    y -= a->border_width;
    // A 100x50 window with a 2-pixel border whose client area starts at (10,20) gives
    // {8,18,112,72}.
    int w = a->width + 2 * a->border_width;
    int h = a->height + 2 * a->border_width;
    return TRect { x, y, x + w, y + h };
}

std::optional<TPoint> WindowClientSize(uint32_t windowId)
{
    auto a = attributesOf(X11Connection::display(), windowId);
    if (!a)
        return std::nullopt;
    // Client size only, without the border, unlike WindowRect.
    return TPoint { a->width, a->height };
}

void ShowForeignWindow(uint32_t windowId)
{
    Display* dpy = X11Connection::display();
    if (!dpy || windowId == 0)
        return;
    X11ErrorTrap trap;
    XMapWindow(dpy, windowId);
    // XSync waits until the server has handled the map, so an error for a bad id is caught by this
    // trap.
    XSync(dpy, False);
}

void SetWindowIconName(uint32_t windowId, const std::string& utf8Name)
{
    Display* dpy = X11Connection::display();
    if (!dpy || windowId == 0)
        return;
    X11ErrorTrap trap;
    Atom utf8String = XInternAtom(dpy, "UTF8_STRING", False);
    Atom netIconName = XInternAtom(dpy, "_NET_WM_ICON_NAME", False);
    auto bytes = reinterpret_cast<const unsigned char*>(utf8Name.data());
    // Both the EWMH name and the older WM_ICON_NAME get the same bytes, typed UTF8_STRING. The
    // length is the byte count, not a count of characters.
    XChangeProperty(dpy, windowId, netIconName, utf8String, 8, PropModeReplace, bytes, int(utf8Name.size()));
    XChangeProperty(dpy, windowId, XA_WM_ICON_NAME, utf8String, 8, PropModeReplace, bytes, int(utf8Name.size()));
    XSync(dpy, False);
}

int32_t ScreenWidth()
{
    Display* dpy = X11Connection::display();
    // 0 when there is no connection; the same holds for the height.
    return dpy ? DisplayWidth(dpy, DefaultScreen(dpy)) : 0;
}

int32_t ScreenHeight()
{
    Display* dpy = X11Connection::display();
    return dpy ? DisplayHeight(dpy, DefaultScreen(dpy)) : 0;
}

bool Available() { return X11Connection::display() != nullptr; }

bool SaverWindowExists()
{
    Display* dpy = X11Connection::display();
    if (!dpy)
        return false;
    X11ErrorTrap trap;
    Window rootReturn = 0, parent = 0;
    Window* rawChildren = nullptr;
    unsigned count = 0;
    // Only direct children of the default root are scanned. A failed query reports no saver
    // window.
    if (!XQueryTree(dpy, DefaultRootWindow(dpy), &rootReturn, &parent, &rawChildren, &count))
        return false;
    const X11Memory<Window> children(rawChildren);
    bool found = false;
    for (unsigned i = 0; i < count && !found; ++i) {
        XClassHint hint {};
        if (XGetClassHint(dpy, children.get()[i], &hint)) {
            const X11Memory<char> name(hint.res_name);
            const X11Memory<char> windowClass(hint.res_class);
            // Only the class is compared; the name is wrapped as well, so both strings from
            // XGetClassHint are held. The loop stops at the first match.
            found = windowClass && std::strcmp(windowClass.get(), SaverWindowClass) == 0;
        }
    }
    // A window that vanished during the scan raises an error for itself
    // alone; it says nothing about the saver window that was found.
    trap.failed();
    return found;
}

void SetSaverWindowClass(uint32_t window)
{
    Display* dpy = X11Connection::display();
    if (!dpy)
        return;
    X11ErrorTrap trap;
    // SaverWindowExists compares only this class, not the fixed resource name.
    XClassHint hint { const_cast<char*>("lumero32"), const_cast<char*>(SaverWindowClass) };
    XSetClassHint(dpy, window, &hint);
    XSync(dpy, False);
}

} // namespace platform::x11
