#include "platform/x11/x11_window.h"

#include "platform/error.h"
#include "platform/ui/application.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <algorithm>
#include <optional>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

    using namespace platform::x11;

    constexpr long InputEvents = KeyPressMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask;

    // Our pixels as they are (0x00RRGGBB in 32 bits): the screen's own visual
    // when it has that layout, else a 24-bit one that has it; none on a
    // screen without one.
    std::optional<XVisualInfo> visualForOurPixels(Display* dpy)
    {
        auto fits = [](const Visual* v) {
            return v->red_mask == 0xFF0000 && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
        };
        const int screen = DefaultScreen(dpy);
        XVisualInfo info {};
        if (DefaultDepth(dpy, screen) == 24 && fits(DefaultVisual(dpy, screen))) {
            info.visual = DefaultVisual(dpy, screen);
            info.depth = 24;
            return info;
        }
        if (XMatchVisualInfo(dpy, screen, 24, TrueColor, &info) && fits(info.visual))
            return info;
        return std::nullopt;
    }

    void setUtf8Property(Display* dpy, Window window, const char* name, const std::string& text)
    {
        XChangeProperty(dpy, window, XInternAtom(dpy, name, False), XInternAtom(dpy, "UTF8_STRING", False), 8,
            PropModeReplace, reinterpret_cast<const unsigned char*>(text.data()), int(text.size()));
    }

    // What window managers, task lists and the tests read: the title, the
    // process, the machine, and that the close command is ours to handle.
    void describeWindow(Display* dpy, Window window, Atom deleteWindow)
    {
        const Application* app = Application::instance();
        const std::string title = app ? app->title() : std::string("lumero32");
        setUtf8Property(dpy, window, "_NET_WM_NAME", title);
        XStoreName(dpy, window, title.c_str());
        const long pid = long(::getpid());
        XChangeProperty(dpy, window, XInternAtom(dpy, "_NET_WM_PID", False), XA_CARDINAL, 32, PropModeReplace,
            reinterpret_cast<const unsigned char*>(&pid), 1);
        char host[256] = {};
        if (::gethostname(host, sizeof host - 1) == 0)
            XChangeProperty(dpy, window, XA_WM_CLIENT_MACHINE, XA_STRING, 8, PropModeReplace,
                reinterpret_cast<const unsigned char*>(host), int(std::char_traits<char>::length(host)));
        Atom protocols[] = { deleteWindow };
        XSetWMProtocols(dpy, window, protocols, 1);
    }

} // namespace

X11Window::X11Window(Display* dpy, const SaverWindowPlace& place)
    : m_dpy(dpy)
{
    const bool fullScreen = place.kind == SaverWindowPlace::Kind::FullScreen;
    if (!m_dpy)
        throw PlatformError(CreateWindowFailedText);
    if (!fullScreen && (place.host == 0 || !WindowExists(place.host)))
        throw PlatformError(CreateWindowFailedText);
    make(place);
    m_deleteWindow = XInternAtom(m_dpy, "WM_DELETE_WINDOW", False);
    describeWindow(m_dpy, m_window, m_deleteWindow);
    // The full-screen window carries the class by which a second start knows
    // it; a window in a host only the program's own.
    if (fullScreen) {
        SetSaverWindowClass(uint32_t(m_window));
    } else {
        XClassHint hint { const_cast<char*>("lumero32"), const_cast<char*>("lumero32") };
        XSetClassHint(m_dpy, m_window, &hint);
    }
    if (place.kind == SaverWindowPlace::Kind::Hosted) {
        // An empty input shape lets the pointer and the keys reach the
        // daemon's window, which owns them.
        XShapeCombineRectangles(m_dpy, m_window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
    }
}

X11Window::~X11Window()
{
    XDestroyWindow(m_dpy, m_window);
    if (m_colormap)
        XFreeColormap(m_dpy, m_colormap);
    XFlush(m_dpy);
}

void X11Window::setBounds(int32_t left, int32_t top, int32_t w, int32_t h)
{
    m_width = std::max(w, 0);
    m_height = std::max(h, 0);
    // X has no window without pixels.
    XMoveResizeWindow(m_dpy, m_window, left, top, unsigned(std::max(m_width, 1)), unsigned(std::max(m_height, 1)));
    XFlush(m_dpy);
}

void X11Window::make(const SaverWindowPlace& place)
{
    const bool fullScreen = place.kind == SaverWindowPlace::Kind::FullScreen;
    const bool hosted = place.kind == SaverWindowPlace::Kind::Hosted;
    const Window root = DefaultRootWindow(m_dpy);
    const std::optional<XVisualInfo> ours = visualForOurPixels(m_dpy);
    const int screen = DefaultScreen(m_dpy);
    Visual* visual = ours ? ours->visual : DefaultVisual(m_dpy, screen);
    const int depth = ours ? ours->depth : DefaultDepth(m_dpy, screen);
    m_ownPixels = ours.has_value();

    XSetWindowAttributes a {};
    unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask | CWColormap;
    // No background: the window paints every pixel itself, and the server
    // never clears it to a colour first.
    a.background_pixmap = None;
    a.border_pixel = 0;
    a.event_mask = ExposureMask | StructureNotifyMask | (hosted ? 0 : InputEvents);
    if (visual == DefaultVisual(m_dpy, screen)) {
        a.colormap = DefaultColormap(m_dpy, screen);
    } else {
        m_colormap = XCreateColormap(m_dpy, root, visual, AllocNone);
        a.colormap = m_colormap;
    }
    Window parent = root;
    TRect bounds { 0, 0, 1, 1 };
    if (fullScreen) {
        // Bypassing the window manager keeps the window frameless, unmoved
        // and above everything, with or without one running.
        a.override_redirect = True;
        mask |= CWOverrideRedirect;
        // Black from the moment it is mapped, which is before the picture is
        // made and before the loop paints anything: the server clears it,
        // and the desktop is never left showing.
        mask = (mask & ~CWBackPixmap) | CWBackPixel;
        a.background_pixel = visual == DefaultVisual(m_dpy, screen) ? BlackPixel(m_dpy, screen) : 0;
        bounds = TRect { 0, 0, ScreenWidth(), ScreenHeight() };
    } else {
        parent = place.host;
        // Hosted, the saver is made for the host's size from the start.
        if (auto client = WindowClientSize(place.host); client && hosted)
            bounds = TRect { 0, 0, client->X, client->Y };
    }
    X11ErrorTrap trap;
    m_window = XCreateWindow(m_dpy, parent, bounds.Left, bounds.Top, unsigned(std::max(bounds.width(), 1)),
        unsigned(std::max(bounds.height(), 1)), 0, depth, InputOutput, visual, mask, &a);
    if (!m_window || trap.failed()) {
        if (m_colormap)
            XFreeColormap(m_dpy, m_colormap);
        throw PlatformError(CreateWindowFailedText);
    }
    m_width = bounds.width();
    m_height = bounds.height();
}

} // namespace platform
