#include "platform/x11/x11_screen_hold.h"

#include "platform/linux/event_loop.h"
#include "platform/linux/modal_box_scope.h"
#include "platform/ui/application.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/x11_windows.h"

#include <X11/extensions/Xrandr.h>

#include <chrono>

namespace platform {

namespace {

    using namespace std::chrono_literals;
    using namespace platform::x11;

    // A grab only succeeds once the window is viewable: it is tried again
    // this often, this many times.
    constexpr auto GrabRetryInterval = 50ms;
    constexpr int GrabAttempts = 100;

} // namespace

X11ScreenHold::X11ScreenHold(Display* dpy, X11Window& window, SaverWindowEvents& events)
    : m_dpy(dpy)
    , m_window(window)
    , m_events(events)
    , m_root(DefaultRootWindow(dpy))
{
}

X11ScreenHold::~X11ScreenHold()
{
    if (m_grabTimer)
        EventLoop::instance().remove(*m_grabTimer);
    if (m_stayOnTop)
        XSelectInput(m_dpy, m_root, NoEventMask);
}

// Notices about the root's children can be had by any number of clients;
// only redirection is exclusive. The root's own notices say when the screen
// changes its size.
void X11ScreenHold::stayOnTop()
{
    m_stayOnTop = true;
    XSelectInput(m_dpy, m_root, SubstructureNotifyMask | StructureNotifyMask);
    XRaiseWindow(m_dpy, m_window.id());
    // A change before the notices were asked for.
    Window root = 0;
    int x = 0, y = 0;
    unsigned w = 0, h = 0, border = 0, depth = 0;
    if (XGetGeometry(m_dpy, m_root, &root, &x, &y, &w, &h, &border, &depth)
        && (int32_t(w) != ScreenWidth() || int32_t(h) != ScreenHeight())) {
        // Told to Xlib as the server would tell it.
        XEvent changed {};
        changed.xconfigure.type = ConfigureNotify;
        changed.xconfigure.display = m_dpy;
        changed.xconfigure.event = m_root;
        changed.xconfigure.window = m_root;
        changed.xconfigure.width = int(w);
        changed.xconfigure.height = int(h);
        followScreen(changed);
    }
    XFlush(m_dpy);
}

bool X11ScreenHold::notice(XEvent& event)
{
    m_covered |= coversUs(event);
    if (event.type == ConfigureNotify && event.xconfigure.window == m_root) {
        followScreen(event);
        return true;
    }
    return false;
}

void X11ScreenHold::raiseIfCovered()
{
    if (m_covered && !ModalBoxScope::active())
        XRaiseWindow(m_dpy, m_window.id());
    m_covered = false;
}

// Another top-level window that appears or moves in the stacking order may
// now cover ours. Raising a window that is already on top changes nothing
// and sends no notice back, so this cannot loop.
bool X11ScreenHold::coversUs(const XEvent& event) const
{
    if (!m_stayOnTop)
        return false;
    const Window ours = m_window.id();
    switch (event.type) {
    case MapNotify:
        return event.xmap.event == m_root && event.xmap.window != ours;
    case ConfigureNotify:
        return event.xconfigure.event == m_root && event.xconfigure.window != ours;
    case CirculateNotify:
        return event.xcirculate.event == m_root && event.xcirculate.window != ours
            && event.xcirculate.place == PlaceOnTop;
    default:
        return false;
    }
}

// The screen changed its size (a monitor came or went, a new resolution):
// the window covers the new screen, and the saver makes its picture and
// places its spots for it at the next frame, as for a daemon's window that
// changed size. A screen that shrank has put the pointer inside it, and the
// notice of that move follows this one: the place it was put is where a
// movement is measured from.
void X11ScreenHold::followScreen(XEvent& event)
{
    XRRUpdateConfiguration(&event);
    if (ScreenWidth() == m_window.width() && ScreenHeight() == m_window.height())
        return;
    m_window.setBounds(0, 0, ScreenWidth(), ScreenHeight());
    const X11Pointer pointer = QueryX11Pointer(m_dpy);
    if (pointer.onOurScreen)
        RunGuarded([&] { m_events.pointerPlaced(pointer.onScreen); });
}

bool X11ScreenHold::tryGrabs()
{
    const Window ours = m_window.id();
    const bool keyboard = XGrabKeyboard(m_dpy, ours, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
    const bool pointer = XGrabPointer(m_dpy, ours, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                             GrabModeAsync, GrabModeAsync, None, None, CurrentTime)
        == GrabSuccess;
    return keyboard && pointer;
}

void X11ScreenHold::grabInput()
{
    if (tryGrabs() || m_grabTimer)
        return;
    m_grabAttempts = 0;
    m_grabTimer = EventLoop::instance().startTimer(GrabRetryInterval, [this] {
        if (ModalBoxScope::active())
            return;
        if (tryGrabs() || ++m_grabAttempts >= GrabAttempts) {
            EventLoop::instance().remove(*m_grabTimer);
            m_grabTimer.reset();
        }
    });
}

void X11ScreenHold::giveWayToBox(bool boxShows)
{
    if (!m_stayOnTop)
        return;
    if (boxShows) {
        XUngrabKeyboard(m_dpy, CurrentTime);
        XUngrabPointer(m_dpy, CurrentTime);
    } else {
        XRaiseWindow(m_dpy, m_window.id());
        grabInput();
    }
    XFlush(m_dpy);
}

} // namespace platform
