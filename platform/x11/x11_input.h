#pragma once

// The user's input on the X saver window, in the terms of SaverWindowEvents:
// the keys, the left button, the pointer.

#include "common/types.h"
#include "platform/ui/saver_window.h"

#include <X11/Xlib.h>

namespace platform {

class X11Window;

// Hands a key, button or pointer event of the window to `events`, under the
// event handlers' guard; false for any other event.
bool HandleX11Input(const XEvent& event, const X11Window& window, SaverWindowEvents& events);

// Where the pointer is now, in root-window pixels, and whether it is on our
// screen at all (the server still gives its place on the root of its own).
struct X11Pointer {
    TPoint onScreen;
    bool onOurScreen = false;
};
X11Pointer QueryX11Pointer(Display* dpy);

} // namespace platform
