#include "platform/x11/x11_connection.h"

namespace platform {

namespace {

    unsigned long s_errorCount = 0;

    int recordError(Display*, XErrorEvent*)
    {
        ++s_errorCount;
        return 0;
    }

} // namespace

Display* X11Connection::display()
{
    static Display* connection = [] {
        Display* dpy = XOpenDisplay(nullptr);
        // Xlib's default handler would end the process on any protocol error.
        if (dpy)
            XSetErrorHandler(recordError);
        return dpy;
    }();
    return connection;
}

// Xlib has one error handler for the whole process, and Qt sets its own; the
// trap puts ours in place for its lifetime and gives the previous one back.
X11ErrorTrap::X11ErrorTrap()
    : m_errorsBefore(s_errorCount)
    , m_previous(XSetErrorHandler(recordError))
{
}

X11ErrorTrap::~X11ErrorTrap()
{
    if (Display* dpy = X11Connection::display())
        XSync(dpy, False);
    XSetErrorHandler(m_previous);
}

bool X11ErrorTrap::failed()
{
    if (Display* dpy = X11Connection::display())
        XSync(dpy, False);
    return s_errorCount != m_errorsBefore;
}

} // namespace platform
