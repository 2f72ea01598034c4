// The saver window on X11: a window of our own on our one connection to the
// X server (x11_window), its notices read by the process's loop and handed to
// its parts: the user's input (x11_input), the hold on the screen of the
// full-screen saver (x11_screen_hold) or on the host of a preview or a hosted
// saver (x11_host_watch), and its frames (x11_window_frames).

#include "platform/x11/x11_saver_window.h"

#include "platform/linux/event_loop.h"
#include "platform/linux/modal_box_scope.h"
#include "platform/ui/application.h"
#include "platform/ui/termination_signals.h"
#include "platform/x11/screensaver_inhibit.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_cursor.h"
#include "platform/x11/x11_host_watch.h"
#include "platform/x11/x11_input.h"
#include "platform/x11/x11_screen_hold.h"
#include "platform/x11/x11_window.h"
#include "platform/x11/x11_window_frames.h"
#include "platform/x11/x11_windows.h"

#include <X11/Xlib.h>

#include <memory>
#include <optional>
#include <vector>

namespace platform {

namespace {

    using namespace platform::x11;

    class X11SaverWindow : public SaverWindow {
    public:
        X11SaverWindow(
            const SaverWindowPlace& place, SaverWindowEvents& events, std::unique_ptr<ScreenSaverInhibit> holdOff)
            : m_events(events)
            , m_place(place)
            , m_dpy(X11Connection::display())
            , m_inhibit(std::move(holdOff))
            , m_window(m_dpy, place)
            , m_frames(m_window, [this] {
                // Exposures already read are painted black before the
                // frame, never over it.
                if (XEventsQueued(m_dpy, QueuedAlready) > 0)
                    handleEvents();
            })
        {
            if (fullScreen())
                m_screen.emplace(m_dpy, m_window, m_events);
            else
                m_host.emplace(m_dpy, m_window, m_place);
            FollowCursorCount(uint32_t(m_window.id()));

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
            ModalBoxScope::setListener([this](bool boxShows) {
                if (m_screen)
                    m_screen->giveWayToBox(boxShows);
            });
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
            StopFollowingCursorCount(uint32_t(m_window.id()));
        }

        int32_t width() const override { return m_window.width(); }
        int32_t height() const override { return m_window.height(); }

        TPoint pictureSize() const override
        {
            if (m_place.kind == SaverWindowPlace::Kind::Hosted)
                return TPoint { m_window.width(), m_window.height() };
            return TPoint { ScreenWidth(), ScreenHeight() };
        }

        void setBounds(int32_t left, int32_t top, int32_t w, int32_t h) override
        {
            m_window.setBounds(left, top, w, h);
        }

        void show() override
        {
            if (m_screen) {
                m_window.setBounds(0, 0, ScreenWidth(), ScreenHeight());
                XMapRaised(m_dpy, m_window.id());
                m_screen->stayOnTop();
                shown();
                m_screen->grabInput();
            } else {
                // Over the host's whole client area.
                if (auto client = WindowClientSize(m_place.host))
                    m_window.setBounds(0, 0, client->X, client->Y);
                XMapWindow(m_dpy, m_window.id());
                XFlush(m_dpy);
                shown();
                m_host->start();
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
            m_window.setBounds(0, 0, ScreenWidth(), ScreenHeight());
            XMapRaised(m_dpy, m_window.id());
            XFlush(m_dpy);
        }

        FramePresenter& presenter() override { return m_frames; }

        void takeScreenPicture(bool miniature) override { m_frames.takeScreenPicture(m_place, miniature); }

        void sync() override { XSync(m_dpy, False); }

        // Whether the window is viewable and its first black paint has been sent:
        // a frame drawn before that would be lost under it.
        bool readyForFrames() const override { return m_painted; }

        void close() override { closeSaver(); }

    private:
        bool fullScreen() const { return m_place.kind == SaverWindowPlace::Kind::FullScreen; }

        void handleEvents()
        {
            XEvent event;
            // The core protocol's notices only: extension events on this
            // connection (shared-memory completions) belong to the presenter.
            while (XCheckIfEvent(m_dpy, &event, isCoreEvent, nullptr)) {
                if (m_screen && m_screen->notice(event))
                    continue;
                if (event.xany.window == m_window.id())
                    handle(event);
                else if (m_host)
                    m_host->notice(event);
            }
            if (m_screen)
                m_screen->raiseIfCovered();
            XFlush(m_dpy);
        }

        static Bool isCoreEvent(Display*, XEvent* event, XPointer) { return event->type < LASTEvent; }

        void handle(const XEvent& event)
        {
            if (HandleX11Input(event, m_window, m_events))
                return;
            switch (event.type) {
            case Expose: {
                const XExposeEvent& e = event.xexpose;
                // The full-screen window's black background: the server has
                // cleared what it tells us is exposed already.
                m_frames.whileExposed(fullScreen(), [&] {
                    RunGuarded([&] { m_events.windowExposed(TRect { e.x, e.y, e.x + e.width, e.y + e.height }); });
                });
                m_painted = true;
                break;
            }
            case MapNotify:
                // A box of ours that came up while the window was being
                // mapped keeps the keys until it is answered.
                if (m_screen && m_screen->staysOnTop() && !ModalBoxScope::active())
                    XSetInputFocus(m_dpy, m_window.id(), RevertToParent, CurrentTime);
                break;
            case ClientMessage:
                // The window manager's close ends the saver in every mode.
                if (Atom(event.xclient.data.l[0]) == m_window.deleteWindow())
                    Application::terminate();
                break;
            default:
                break;
            }
        }

        void closeSaver()
        {
            XUnmapWindow(m_dpy, m_window.id());
            XFlush(m_dpy);
            Application::terminate();
        }

        // Where the pointer is when the window shows, which the saver's
        // movement rules measure from.
        void shown()
        {
            const TPoint pointer = QueryX11Pointer(m_dpy).onScreen;
            RunGuarded([&] { m_events.windowShown(pointer); });
        }

        SaverWindowEvents& m_events;
        SaverWindowPlace m_place;
        Display* m_dpy;
        std::unique_ptr<ScreenSaverInhibit> m_inhibit; // the last to go
        X11Window m_window;
        X11WindowFrames m_frames;
        // One of the two, by the place.
        std::optional<X11ScreenHold> m_screen;
        std::optional<X11HostWatch> m_host;
        std::vector<int> m_sources; // of the loop, removed with the window
        bool m_painted = false;
    };

} // namespace

std::unique_ptr<SaverWindow> CreateX11SaverWindow(
    const SaverWindowPlace& place, SaverWindowEvents& events, std::unique_ptr<ScreenSaverInhibit> holdOff)
{
    return std::make_unique<X11SaverWindow>(place, events, std::move(holdOff));
}

} // namespace platform
