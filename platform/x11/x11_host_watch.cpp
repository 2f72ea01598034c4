/*
 * Ties the saver to its host window through the host's StructureNotify notices. start() asks for
 * them and takes the host's current size once. From then on the event loop passes every notice to
 * notice(), which keeps only the host's. The saver ends when the host can't be watched, can't be
 * measured or is destroyed.
 */
#include "platform/x11/x11_host_watch.h"

#include "platform/ui/application.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/x11_windows.h"

#include <optional>

namespace platform {

X11HostWatch::X11HostWatch(Display* dpy, X11Window& window, const SaverWindowPlace& place)
    : m_dpy(dpy)
    , m_window(window)
    , m_place(place)
{
}

void X11HostWatch::start()
{
    X11ErrorTrap trap;
    XSelectInput(m_dpy, m_place.host, StructureNotifyMask);
    // The host is already gone: the trapped error ends the saver.
    if (trap.failed()) {
        Application::terminate();
        return;
    }
    // A change before the notices were asked for.
    if (std::optional<TPoint> client = x11::WindowClientSize(m_place.host))
        followHostSize(client->X, client->Y);
    else
        Application::terminate();
}

bool X11HostWatch::notice(const XEvent& event)
{
    if (event.xany.window != m_place.host)
        return false;
    if (event.type == ConfigureNotify && event.xconfigure.window == m_place.host)
        followHostSize(event.xconfigure.width, event.xconfigure.height);
    else if (event.type == DestroyNotify && event.xdestroywindow.window == m_place.host)
        Application::terminate();
    return true;
}

void X11HostWatch::followHostSize(int32_t width, int32_t height)
{
    // Only a hosted window follows the host; a preview keeps its bounds. A host of 800x600 over a
    // window of 800x600 sends nothing.
    if (m_place.kind == SaverWindowPlace::Kind::Hosted && (width != m_window.width() || height != m_window.height()))
        m_window.setBounds(0, 0, width, height);
}

} // namespace platform
