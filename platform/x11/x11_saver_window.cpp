// The saver window on X11: a window of our own on our one connection to the
// X server, its notices read by the process's loop, its frames drawn by the
// presenter chosen for its visual.

#include "platform/x11/x11_saver_window.h"

#include "platform/error.h"
#include "platform/linux/event_loop.h"
#include "platform/linux/modal_box_scope.h"
#include "platform/raster/surface.h"
#include "platform/ui/application.h"
#include "platform/ui/termination_signals.h"
#include "platform/x11/hosted_snapshot.h"
#include "platform/x11/screen_snapshot.h"
#include "platform/x11/screensaver_inhibit.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_converting_presenter.h"
#include "platform/x11/x11_cursor.h"
#include "platform/x11/x11_presenter.h"
#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>
#include <X11/extensions/shape.h>
#include <X11/keysym.h>

#include <algorithm>
#include <chrono>
#include <optional>
#include <string>
#include <unistd.h>

namespace platform {

namespace {

    using namespace std::chrono_literals;
    using namespace platform::x11;

    constexpr const char* CreateWindowFailedText = "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました";

    // A grab only succeeds once the window is viewable: it is tried again
    // this often, this many times.
    constexpr auto GrabRetryInterval = 50ms;
    constexpr int GrabAttempts = 100;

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

    class X11SaverWindow : public SaverWindow, private FramePresenter {
    public:
        X11SaverWindow(
            const SaverWindowPlace& place, SaverWindowEvents& events, std::unique_ptr<ScreenSaverInhibit> holdOff)
            : m_events(events)
            , m_place(place)
            , m_dpy(X11Connection::display())
            , m_inhibit(std::move(holdOff))
        {
            if (!m_dpy)
                throw PlatformError(CreateWindowFailedText);
            if (!fullScreen() && (place.host == 0 || !WindowExists(place.host)))
                throw PlatformError(CreateWindowFailedText);
            m_root = DefaultRootWindow(m_dpy);
            makeWindow();
            m_deleteWindow = XInternAtom(m_dpy, "WM_DELETE_WINDOW", False);
            describeWindow(m_dpy, m_window, m_deleteWindow);
            // The full-screen window carries the class by which a second
            // start knows it; a window in a host only the program's own.
            if (fullScreen()) {
                SetSaverWindowClass(uint32_t(m_window));
            } else {
                XClassHint hint { const_cast<char*>("lumero32"), const_cast<char*>("lumero32") };
                XSetClassHint(m_dpy, m_window, &hint);
            }
            if (hosted()) {
                // An empty input shape lets the pointer and the keys reach the
                // daemon's window, which owns them.
                XShapeCombineRectangles(m_dpy, m_window, ShapeInput, 0, 0, nullptr, 0, ShapeSet, Unsorted);
            }
            FollowCursorCount(uint32_t(m_window));

            if (m_ownPixels)
                m_x11 = X11Presenter::create(uint32_t(m_window), FramePathFromEnvironment());
            if (!m_x11)
                m_converting = CreateX11ConvertingPresenter(uint32_t(m_window));
            if (!m_x11 && !m_converting)
                throw PlatformError(CreateWindowFailedText);

            EventLoop& loop = EventLoop::instance();
            m_sources.push_back(loop.watch(ConnectionNumber(m_dpy), [this] {
                XEventsQueued(m_dpy, QueuedAfterReading);
                handleEvents();
            }));
            // A round trip on the connection may have read notices into
            // Xlib's queue, where poll no longer shows them.
            m_sources.push_back(loop.beforeEveryWait([this] {
                if (XEventsQueued(m_dpy, QueuedAlready) > 0)
                    handleEvents();
            }));
            ModalBoxScope::setListener([this](bool boxShows) { giveWayToBox(boxShows); });
            // A signal closes the saver the orderly way.
            InstallTerminationSignals([this] {
                closeSaver();
                Application::terminateNow();
            });
            XFlush(m_dpy);
        }

        ~X11SaverWindow() override
        {
            // A signal from now on only ends the loop; this window is going away.
            InstallTerminationSignals([] { Application::terminateNow(); });
            ModalBoxScope::setListener({});
            for (int id : m_sources)
                EventLoop::instance().remove(id);
            StopFollowingCursorCount(uint32_t(m_window));
            m_x11.reset();
            m_converting.reset();
            if (m_stayOnTop)
                XSelectInput(m_dpy, m_root, NoEventMask);
            XDestroyWindow(m_dpy, m_window);
            if (m_colormap)
                XFreeColormap(m_dpy, m_colormap);
            XFlush(m_dpy);
        }

        int32_t width() const override { return m_width; }
        int32_t height() const override { return m_height; }

        TPoint pictureSize() const override
        {
            if (hosted())
                return TPoint { m_width, m_height };
            return TPoint { ScreenWidth(), ScreenHeight() };
        }

        void setBounds(int32_t left, int32_t top, int32_t w, int32_t h) override
        {
            m_width = std::max(w, 0);
            m_height = std::max(h, 0);
            // X has no window without pixels.
            XMoveResizeWindow(
                m_dpy, m_window, left, top, unsigned(std::max(m_width, 1)), unsigned(std::max(m_height, 1)));
            XFlush(m_dpy);
        }

        void show() override
        {
            if (fullScreen()) {
                setBounds(0, 0, ScreenWidth(), ScreenHeight());
                XMapRaised(m_dpy, m_window);
                stayOnTop();
                shown();
                grabInput();
            } else {
                // Over the host's whole client area.
                if (auto client = WindowClientSize(m_place.host))
                    setBounds(0, 0, client->X, client->Y);
                XMapWindow(m_dpy, m_window);
                XFlush(m_dpy);
                shown();
                watchHost();
            }
        }

        // Black over the whole screen before the picture is made; the
        // rest of showing it (staying on top, taking the input) waits for
        // show(), so that a box about a picture that cannot be read comes up
        // above it and gets the keys.
        void showBeforePicture() override
        {
            if (!fullScreen())
                return;
            setBounds(0, 0, ScreenWidth(), ScreenHeight());
            XMapRaised(m_dpy, m_window);
            XFlush(m_dpy);
        }

        FramePresenter& presenter() override { return *this; }

        void takeScreenPicture(bool miniature) override
        {
            if (fullScreen() && m_screenTaken) {
                // Again after the screen changed its size: the screen shows
                // the saver now, so the desktop taken at the start stays
                // where it was, and where the screen grew there is none.
                if (m_x11)
                    m_x11->fitPictureTo(ScreenWidth(), ScreenHeight());
                else
                    m_converting->fitPictureTo(ScreenWidth(), ScreenHeight());
                return;
            }
            m_screenTaken = true;
            std::optional<SnapshotSource> source;
            if (hosted())
                source = HostedSnapshotSource(m_place.host, miniature);
            else
                source = SnapshotSource { uint32_t(m_root), TRect { 0, 0, ScreenWidth(), ScreenHeight() }, nullptr };
            if (!source) {
                setPicture(Surface());
            } else if (m_x11) {
                m_x11->setPictureFromDrawable(source->drawable, source->rect);
            } else {
                std::unique_ptr<Surface> shot = SnapshotDrawable(source->drawable, source->rect);
                setPicture(shot ? std::move(*shot) : Surface());
            }
        }

        void sync() override { XSync(m_dpy, False); }

        // Whether the window is viewable and its first black paint has been sent:
        // a frame drawn before that would be lost under it.
        bool readyForFrames() const override { return m_painted; }

        void close() override { closeSaver(); }

    private:
        void setPicture(Surface picture) override { activePresenter().setPicture(std::move(picture)); }
        void setTiledPicture(const Surface& tile, int32_t width, int32_t height) override
        {
            activePresenter().setTiledPicture(tile, width, height);
        }
        void paintBlack(const TRect& rect) override
        {
            // The full-screen window's black background: the server has
            // cleared what it tells us is exposed, and only the presenter's
            // memory of the last frame is out of date.
            if (m_exposing && fullScreen() && m_x11)
                m_x11->clearedBlack(rect);
            else
                activePresenter().paintBlack(rect);
        }
        void present(const Frame& frame) override
        {
            // Exposures already read are painted black before the frame, never
            // over it.
            if (XEventsQueued(m_dpy, QueuedAlready) > 0)
                handleEvents();
            activePresenter().present(frame);
        }

        FramePresenter& activePresenter() { return m_x11 ? static_cast<FramePresenter&>(*m_x11) : *m_converting; }

        bool fullScreen() const { return m_place.kind == SaverWindowPlace::Kind::FullScreen; }
        bool hosted() const { return m_place.kind == SaverWindowPlace::Kind::Hosted; }

        void makeWindow()
        {
            const std::optional<XVisualInfo> ours = visualForOurPixels(m_dpy);
            const int screen = DefaultScreen(m_dpy);
            Visual* visual = ours ? ours->visual : DefaultVisual(m_dpy, screen);
            const int depth = ours ? ours->depth : DefaultDepth(m_dpy, screen);
            m_ownPixels = ours.has_value();

            XSetWindowAttributes a {};
            unsigned long mask = CWBackPixmap | CWBorderPixel | CWEventMask | CWColormap;
            // No background: the window paints every pixel itself, and the
            // server never clears it to a colour first.
            a.background_pixmap = None;
            a.border_pixel = 0;
            a.event_mask = ExposureMask | StructureNotifyMask | (hosted() ? 0 : InputEvents);
            if (visual == DefaultVisual(m_dpy, screen)) {
                a.colormap = DefaultColormap(m_dpy, screen);
            } else {
                m_colormap = XCreateColormap(m_dpy, m_root, visual, AllocNone);
                a.colormap = m_colormap;
            }
            Window parent = m_root;
            TRect bounds { 0, 0, 1, 1 };
            if (fullScreen()) {
                // Bypassing the window manager keeps the window frameless,
                // unmoved and above everything, with or without one running.
                a.override_redirect = True;
                mask |= CWOverrideRedirect;
                // Black from the moment it is mapped, which is before the
                // picture is made and before the loop paints anything: the
                // server clears it, and the desktop is never left showing.
                mask = (mask & ~CWBackPixmap) | CWBackPixel;
                a.background_pixel = visual == DefaultVisual(m_dpy, screen) ? BlackPixel(m_dpy, screen) : 0;
                bounds = TRect { 0, 0, ScreenWidth(), ScreenHeight() };
            } else {
                parent = m_place.host;
                // Hosted, the saver is made for the host's size from the start.
                if (auto client = WindowClientSize(m_place.host); client && hosted())
                    bounds = TRect { 0, 0, client->X, client->Y };
            }
            X11ErrorTrap trap;
            m_window = XCreateWindow(m_dpy, parent, bounds.Left, bounds.Top, unsigned(std::max(bounds.width(), 1)),
                unsigned(std::max(bounds.height(), 1)), 0, depth, InputOutput, visual, mask, &a);
            if (!m_window || trap.failed())
                throw PlatformError(CreateWindowFailedText);
            m_width = bounds.width();
            m_height = bounds.height();
        }

        void handleEvents()
        {
            bool raise = false;
            XEvent event;
            // The core protocol's notices only: extension events on this
            // connection (shared-memory completions) belong to the presenter.
            while (XCheckIfEvent(m_dpy, &event, isCoreEvent, nullptr)) {
                raise |= coversUs(event);
                if (fullScreen() && event.type == ConfigureNotify && event.xconfigure.window == m_root)
                    followScreen(event);
                else if (event.xany.window == m_window)
                    handle(event);
                else if (!fullScreen() && event.xany.window == m_place.host)
                    handleHostEvent(event);
            }
            if (raise && !ModalBoxScope::active())
                XRaiseWindow(m_dpy, m_window);
            XFlush(m_dpy);
        }

        static Bool isCoreEvent(Display*, XEvent* event, XPointer) { return event->type < LASTEvent; }

        // Another top-level window that appears or moves in the stacking
        // order may now cover ours. Raising a window that is already on top
        // changes nothing and sends no notice back, so this cannot loop.
        bool coversUs(const XEvent& event) const
        {
            if (!m_stayOnTop)
                return false;
            switch (event.type) {
            case MapNotify:
                return event.xmap.event == m_root && event.xmap.window != m_window;
            case ConfigureNotify:
                return event.xconfigure.event == m_root && event.xconfigure.window != m_window;
            case CirculateNotify:
                return event.xcirculate.event == m_root && event.xcirculate.window != m_window
                    && event.xcirculate.place == PlaceOnTop;
            default:
                return false;
            }
        }

        void handle(XEvent& event)
        {
            switch (event.type) {
            case Expose: {
                const XExposeEvent& e = event.xexpose;
                m_exposing = true;
                RunGuarded([&] { m_events.windowExposed(TRect { e.x, e.y, e.x + e.width, e.y + e.height }); });
                m_exposing = false;
                m_painted = true;
                break;
            }
            case MapNotify:
                // A box of ours that came up while the window was being
                // mapped keeps the keys until it is answered.
                if (fullScreen() && m_stayOnTop && !ModalBoxScope::active())
                    XSetInputFocus(m_dpy, m_window, RevertToParent, CurrentTime);
                break;
            case KeyPress: {
                const KeySym key = XLookupKeysym(&event.xkey, 0);
                const PressedKey press { .alt = (event.xkey.state & Mod1Mask) != 0, .f4 = key == XK_F4 };
                RunGuarded([&] { m_events.keyPressed(press); });
                break;
            }
            case ButtonPress:
                if (event.xbutton.button == Button1)
                    RunGuarded([this] { m_events.leftButtonPressed(); });
                break;
            case ButtonRelease:
                if (event.xbutton.button == Button1) {
                    const XButtonEvent& b = event.xbutton;
                    const bool inside = b.x >= 0 && b.y >= 0 && b.x < m_width && b.y < m_height;
                    RunGuarded([&] { m_events.leftButtonReleased(inside); });
                }
                break;
            case MotionNotify: {
                const XMotionEvent& m = event.xmotion;
                RunGuarded([&] { m_events.pointerMoved(TPoint { m.x_root, m.y_root }, TPoint { m.x, m.y }); });
                break;
            }
            case ClientMessage:
                // The window manager's close ends the saver in every mode.
                if (Atom(event.xclient.data.l[0]) == m_deleteWindow)
                    Application::terminate();
                break;
            default:
                break;
            }
        }

        void closeSaver()
        {
            XUnmapWindow(m_dpy, m_window);
            XFlush(m_dpy);
            Application::terminate();
        }

        void shown()
        {
            Window root = 0, child = 0;
            int x = 0, y = 0, inX = 0, inY = 0;
            unsigned state = 0;
            XQueryPointer(m_dpy, m_root, &root, &child, &x, &y, &inX, &inY, &state);
            RunGuarded([&] { m_events.windowShown(TPoint { x, y }); });
        }

        // Notices about the root's children can be had by any number of
        // clients; only redirection is exclusive. The root's own notices say
        // when the screen changes its size.
        void stayOnTop()
        {
            m_stayOnTop = true;
            XSelectInput(m_dpy, m_root, SubstructureNotifyMask | StructureNotifyMask);
            XRaiseWindow(m_dpy, m_window);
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

        // The screen changed its size (a monitor came or went, a new
        // resolution): the window covers the new screen, and the saver makes
        // its picture and places its spots for it at the next frame, as for
        // a daemon's window that changed size. A screen that shrank has put
        // the pointer inside it, and the notice of that move follows this
        // one: the place it was put is where a movement is measured from.
        void followScreen(XEvent& event)
        {
            XRRUpdateConfiguration(&event);
            if (ScreenWidth() == m_width && ScreenHeight() == m_height)
                return;
            setBounds(0, 0, ScreenWidth(), ScreenHeight());
            Window root = 0, child = 0;
            int x = 0, y = 0, inX = 0, inY = 0;
            unsigned state = 0;
            if (XQueryPointer(m_dpy, m_root, &root, &child, &x, &y, &inX, &inY, &state))
                RunGuarded([&] { m_events.pointerPlaced(TPoint { x, y }); });
        }

        bool tryGrabs()
        {
            const bool keyboard
                = XGrabKeyboard(m_dpy, m_window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
            const bool pointer
                = XGrabPointer(m_dpy, m_window, False, ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                      GrabModeAsync, GrabModeAsync, None, None, CurrentTime)
                == GrabSuccess;
            return keyboard && pointer;
        }

        void grabInput()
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
            m_sources.push_back(*m_grabTimer);
        }

        // A box of ours takes the keyboard and the pointer and shows above the
        // saver until it is answered.
        void giveWayToBox(bool boxShows)
        {
            if (!fullScreen() || !m_stayOnTop)
                return;
            if (boxShows) {
                XUngrabKeyboard(m_dpy, CurrentTime);
                XUngrabPointer(m_dpy, CurrentTime);
            } else {
                XRaiseWindow(m_dpy, m_window);
                grabInput();
            }
            XFlush(m_dpy);
        }

        // When the host goes away the window ends with it; hosted, it also
        // takes on every new size of the host. The host's own notices say
        // when: nothing is asked of the server in between.
        void watchHost()
        {
            X11ErrorTrap trap;
            XSelectInput(m_dpy, m_place.host, StructureNotifyMask);
            if (trap.failed()) {
                Application::terminate();
                return;
            }
            // A change before the notices were asked for.
            if (std::optional<TPoint> client = WindowClientSize(m_place.host))
                followHostSize(client->X, client->Y);
            else
                Application::terminate();
        }

        void handleHostEvent(const XEvent& event)
        {
            if (event.type == ConfigureNotify && event.xconfigure.window == m_place.host)
                followHostSize(event.xconfigure.width, event.xconfigure.height);
            else if (event.type == DestroyNotify && event.xdestroywindow.window == m_place.host)
                Application::terminate();
        }

        void followHostSize(int32_t width, int32_t height)
        {
            if (hosted() && (width != m_width || height != m_height))
                setBounds(0, 0, width, height);
        }

        SaverWindowEvents& m_events;
        SaverWindowPlace m_place;
        Display* m_dpy;
        Window m_root = 0;
        Window m_window = 0;
        Colormap m_colormap = 0;
        Atom m_deleteWindow = 0;
        bool m_ownPixels = false;
        int32_t m_width = 0;
        int32_t m_height = 0;
        // One of the two presents the frames, chosen when the window is made.
        std::unique_ptr<X11Presenter> m_x11;
        std::unique_ptr<X11ConvertingPresenter> m_converting;
        std::unique_ptr<ScreenSaverInhibit> m_inhibit;
        std::vector<int> m_sources; // of the loop, removed with the window
        std::optional<int> m_grabTimer;
        int m_grabAttempts = 0;
        bool m_stayOnTop = false;
        bool m_painted = false;
        bool m_exposing = false; // an exposure is being handled
        bool m_screenTaken = false; // the picture of the screen at the start
    };

} // namespace

std::unique_ptr<SaverWindow> CreateX11SaverWindow(
    const SaverWindowPlace& place, SaverWindowEvents& events, std::unique_ptr<ScreenSaverInhibit> holdOff)
{
    return std::make_unique<X11SaverWindow>(place, events, std::move(holdOff));
}

} // namespace platform
