// The Wayland window system: everything in which the program under a Wayland
// compositor differs from it on another window system, in one list. The
// saver window, its presenter, its input, its outputs and its picture of them
// are made by the Wayland library (wayland_saver_window and its parts, loaded
// by wayland_library), which runs on the services that this backend lends it
// from the program (platform/ui/program_services.h). The program itself links
// nothing of Wayland.

#include "platform/wayland/wayland_backend.h"

#include "platform/linux/event_loop.h"
#include "platform/linux/modal_box_scope.h"
#include "platform/raster/surface.h"
#include "platform/ui/application.h"
#include "platform/ui/program_services.h"
#include "platform/ui/termination_signals.h"
#include "platform/ui/window_system_backend.h"
#include "platform/wayland/saver_lock.h"
#include "platform/wayland/wayland_library.h"

#include <cstdlib>

namespace platform {

namespace {

    class WaylandBackend final : public WindowSystemBackend, private ProgramServices {
    public:
        // Chosen only where the compositor answered with layer-shell or
        // xdg-shell (ChooseWindowSystem).
        bool reachable() override { return true; }

        // Our boxes go through XWayland, which looks as on X11 and needs no
        // toolkit plugin beyond the X one; without XWayland, through the
        // toolkit's Wayland plugin.
        const char* toolkitPlatform() const override
        {
            const char* x11 = std::getenv("DISPLAY");
            return x11 && *x11 ? "xcb" : "wayland";
        }

        // The full-screen saver only: no program's window can hold another's
        // on Wayland, and the library says so.
        std::unique_ptr<SaverWindow> createSaverWindow(
            const SaverWindowPlace& place, SaverWindowEvents& events) override
        {
            return CreateSaverWindowFromWaylandLibrary(place, events, *this);
        }
        // The running saver holds the session's lock.
        bool saverWindowExists() override { return SaverLockHeld(); }

        // The saver window sets its pointer image itself, on every entry.
        void showCursor(bool shown) override
        {
            m_cursorShown = shown;
            if (m_cursorListener)
                m_cursorListener(shown);
        }

        // The outputs and their picture are the saver window's, which holds
        // the connection to the compositor; there is no screen to ask
        // without it.
        TPoint screenSize() override { return {}; }
        std::optional<TRect> screenOfWindow(uint32_t) override { return std::nullopt; }
        std::unique_ptr<Surface> snapshotScreen() override { return nullptr; }

        // No window names another program's window by an id.
        bool windowExists(uint32_t) override { return false; }
        std::optional<TRect> windowRect(uint32_t) override { return std::nullopt; }
        std::optional<TPoint> windowClientSize(uint32_t) override { return std::nullopt; }
        void showForeignWindow(uint32_t) override { }

    private:
        // What the library's window needs of the program: the process's one
        // loop, its end, its signals, its boxes, its error report and its
        // cursor.
        int watch(int fd, Handler onReadable) override
        {
            return EventLoop::instance().watch(fd, std::move(onReadable));
        }
        int beforeEveryWait(Handler check) override { return EventLoop::instance().beforeEveryWait(std::move(check)); }
        void remove(int id) override { EventLoop::instance().remove(id); }
        int startTimer(std::chrono::milliseconds interval, Handler onTimeout) override
        {
            return EventLoop::instance().startTimer(interval, std::move(onTimeout));
        }

        void terminate() override { Application::terminate(); }
        void onTerminationSignal(Handler onSignal) override
        {
            // The window's own close first; then the frame stops waiting.
            InstallTerminationSignals([onSignal = std::move(onSignal)] {
                if (onSignal)
                    onSignal();
                Application::terminateNow();
            });
        }
        void onModalBox(std::function<void(bool)> listener) override
        {
            ModalBoxScope::setListener(std::move(listener));
        }
        void onCursorShown(std::function<void(bool)> listener) override
        {
            m_cursorListener = std::move(listener);
            if (m_cursorListener)
                m_cursorListener(m_cursorShown);
        }
        void reportHandlerError(const std::exception& error) override { ShowHandlerError(error); }
        void reportUnknownHandlerError() override { ShowUnknownHandlerError(); }

        bool m_cursorShown = true;
        std::function<void(bool)> m_cursorListener;
    };

} // namespace

std::unique_ptr<WindowSystemBackend> CreateWaylandBackend() { return std::make_unique<WaylandBackend>(); }

} // namespace platform
