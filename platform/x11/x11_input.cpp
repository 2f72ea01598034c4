/*
 * Turns the window's X input events into SaverWindowEvents calls, each made under RunGuarded, and
 * finds where the pointer is with a round trip to the server.
 */
#include "platform/x11/x11_input.h"

#include "platform/ui/application.h"
#include "platform/x11/x11_window.h"

#include <X11/keysym.h>

namespace platform {

bool HandleX11Input(const XEvent& event, const X11Window& window, SaverWindowEvents& events)
{
    switch (event.type) {
    case KeyPress: {
        XKeyEvent key = event.xkey;
        // Index 0 gives the unshifted keysym, so F4 is found whatever modifiers are held; Alt is
        // read from Mod1.
        const KeySym symbol = XLookupKeysym(&key, 0);
        const PressedKey press { .alt = (key.state & Mod1Mask) != 0, .f4 = symbol == XK_F4 };
        RunGuarded([&] { events.keyPressed(press); });
        return true;
    }
    case ButtonPress:
        // Other buttons are still reported as handled, with no call made.
        if (event.xbutton.button == Button1)
            RunGuarded([&] { events.leftButtonPressed(); });
        return true;
    case ButtonRelease:
        if (event.xbutton.button == Button1) {
            // Coordinates relative to the window decide whether the release counts as inside it.
            const bool inside = window.contains(event.xbutton.x, event.xbutton.y);
            RunGuarded([&] { events.leftButtonReleased(inside); });
        }
        return true;
    case MotionNotify: {
        const XMotionEvent& m = event.xmotion;
        // Both the root position and the position in the window are passed on.
        RunGuarded([&] { events.pointerMoved(TPoint { m.x_root, m.y_root }, TPoint { m.x, m.y }); });
        return true;
    }
    default:
        return false;
    }
}

X11Pointer QueryX11Pointer(Display* dpy)
{
    Window root = 0, child = 0;
    int x = 0, y = 0, inX = 0, inY = 0;
    unsigned state = 0;
    // False when the pointer is on another screen; x and y then hold its place on that screen's
    // root.
    const bool onOurScreen = XQueryPointer(dpy, DefaultRootWindow(dpy), &root, &child, &x, &y, &inX, &inY, &state);
    return { TPoint { x, y }, onOurScreen };
}

} // namespace platform
