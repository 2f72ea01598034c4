#include "platform/x11/screensaver_inhibit.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>

namespace platform {

namespace {

    // XScreenSaverSuspend came with version 1.1 of the extension.
    bool canSuspend(Display* display)
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return XScreenSaverQueryExtension(display, &event, &error) && XScreenSaverQueryVersion(display, &major, &minor)
            && (major > 1 || (major == 1 && minor >= 1));
    }

} // namespace

// The connection is our own: the server ties a suspension to the connection
// that asked for it, so even if the process dies the screen saver comes back.
struct ScreenSaverInhibit::Impl {
    Display* display = nullptr;
    bool suspended = false;
};

ScreenSaverInhibit::ScreenSaverInhibit()
    : m_impl(std::make_unique<Impl>())
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    m_impl->display = display;
    if (canSuspend(display)) {
        XScreenSaverSuspend(display, True);
        m_impl->suspended = true;
    }
    // A blank that began just before the saver came up ends now.
    XResetScreenSaver(display);
    XFlush(display);
}

ScreenSaverInhibit::~ScreenSaverInhibit()
{
    Display* display = m_impl->display;
    if (!display)
        return;
    if (m_impl->suspended)
        XScreenSaverSuspend(display, False);
    XCloseDisplay(display);
}

bool ScreenSaverInhibit::suspendsScreenSaver() const { return m_impl->suspended; }

} // namespace platform
