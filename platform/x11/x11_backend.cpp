// The X11 window system: everything in which the program on X11 differs from
// it on another window system, in one list. The parts live beside this file:
// the saver window (x11_saver_window: the X window itself in x11_window, its
// input in x11_input, its hold on the screen or on its host in
// x11_screen_hold and x11_host_watch, its frames in x11_window_frames), its
// presenters (x11_presenter, x11_converting_presenter), the cursor (cursor),
// the windows, screens and monitors (native_windows, host_screen), the
// snapshot (screen_snapshot, hosted_snapshot) and the screen saver's hold-off
// (screensaver_inhibit), all on our one connection (x11_connection).

#include "platform/x11/x11_backend.h"

#include "platform/raster/surface.h"
#include "platform/ui/window_system_backend.h"
#include "platform/x11/screensaver_inhibit.h"
#include "platform/x11/x11_cursor.h"
#include "platform/x11/x11_saver_window.h"
#include "platform/x11/x11_windows.h"

namespace platform {

namespace {

    class X11Backend final : public WindowSystemBackend {
    public:
        bool reachable() override { return x11::Available(); }

        // Under XWayland too: our boxes look as they do on X11.
        const char* toolkitPlatform() const override { return "xcb"; }

        // The full-screen saver holds off the X server's own screen saver
        // while it lives; a preview or a hosted saver leaves it to the host.
        std::unique_ptr<SaverWindow> createSaverWindow(
            const SaverWindowPlace& place, SaverWindowEvents& events) override
        {
            std::unique_ptr<ScreenSaverInhibit> holdOff;
            if (place.kind == SaverWindowPlace::Kind::FullScreen)
                holdOff = std::make_unique<ScreenSaverInhibit>();
            return CreateX11SaverWindow(place, events, std::move(holdOff));
        }
        // A top-level window of the saver window's class.
        bool saverWindowExists() override { return x11::SaverWindowExists(); }

        // A blank cursor on each of our windows.
        void showCursor(bool shown) override { ShowX11Cursor(shown); }

        TPoint screenSize() override { return { x11::ScreenWidth(), x11::ScreenHeight() }; }
        std::optional<TRect> screenOfWindow(uint32_t window) override { return x11::ScreenOfWindow(window); }
        std::unique_ptr<Surface> snapshotScreen() override { return x11::SnapshotScreen(); }

        bool windowExists(uint32_t window) override { return x11::WindowExists(window); }
        std::optional<TRect> windowRect(uint32_t window) override { return x11::WindowRect(window); }
        std::optional<TPoint> windowClientSize(uint32_t window) override { return x11::WindowClientSize(window); }
        void showForeignWindow(uint32_t window) override { x11::ShowForeignWindow(window); }
    };

} // namespace

std::unique_ptr<WindowSystemBackend> CreateX11Backend() { return std::make_unique<X11Backend>(); }

} // namespace platform
