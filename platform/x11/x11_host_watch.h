#pragma once

// A preview's or a hosted saver's hold on its host window: the saver ends
// when the host goes away, and hosted it takes on every new size of the host.
// The host's own notices say when: nothing is asked of the server in between.

#include "platform/ui/saver_window.h"

#include <X11/Xlib.h>

namespace platform {

class X11Window;

class X11HostWatch {
public:
    X11HostWatch(Display* dpy, X11Window& window, const SaverWindowPlace& place);

    // Once the window is mapped in the host.
    void start();
    // A notice read from the connection: true when it was the host's.
    bool notice(const XEvent& event);

private:
    void followHostSize(int32_t width, int32_t height);

    Display* m_dpy;
    X11Window& m_window;
    SaverWindowPlace m_place;
};

} // namespace platform
