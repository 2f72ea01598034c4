// The window systems that the Linux program can run on, and the choice
// between them when it starts: one backend object, made once, answers every
// call of the program that depends on the window system. A new window system
// is a folder beside platform/x11 with its backend object, and an entry of
// the table below.

#include "platform/window_system/window_systems.h"

#include "platform/error.h"
#include "platform/raster/surface.h"
#include "platform/ui/cursor_count.h"
#include "platform/ui/host_screen.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/saver_window.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/window_system_backend.h"
#include "platform/wayland/wayland_backend.h"
#include "platform/wayland/wayland_library.h"
#include "platform/wayland/window_system_choice.h"
#include "platform/x11/x11_backend.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace platform {

namespace {

    struct WindowSystemEntry {
        WindowSystem system;
        const char* name; // its folder in platform/
        std::unique_ptr<WindowSystemBackend> (*create)();
    };

    // Without a reachable one, the last one reports the error when it is used.
    constexpr WindowSystemEntry WindowSystems[] = {
        { WindowSystem::Wayland, "wayland", CreateWaylandBackend },
        { WindowSystem::X11, "x11", CreateX11Backend },
    };

    std::optional<std::string> environmentValue(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    // Which one this process runs on, by the environment and, under a
    // Wayland compositor, by what it offers; the choice's lines go to stderr.
    std::optional<WindowSystem> chooseWindowSystem()
    {
        const auto probe = [] {
            try {
                return ProbeWaylandCompositor();
            } catch (const PlatformError& error) {
                std::fprintf(stderr, "lumero32: %s\n", error.what());
                return WaylandProbe::NoLibrary;
            }
        };
        WindowSystemChoice made
            = ChooseWindowSystem({ environmentValue("LUMERO_PLATFORM"), environmentValue("WAYLAND_DISPLAY") }, probe);
        for (const std::string& line : made.lines)
            std::fprintf(stderr, "%s\n", line.c_str());
        return made.system;
    }

    struct Chosen {
        std::unique_ptr<WindowSystemBackend> backend;
        bool reachable = false;
    };

    // Made once, at the first call of the program that needs it (start-up
    // asks DisplayAvailable first). The toolkit's platform follows the
    // choice, so that the widget library's windows open where the saver's do.
    Chosen& chosen()
    {
        static Chosen made = [] {
            Chosen result;
            const std::optional<WindowSystem> system = chooseWindowSystem();
            const auto entry = std::find_if(std::begin(WindowSystems), std::end(WindowSystems),
                [&](const WindowSystemEntry& candidate) { return system && candidate.system == *system; });
            if (entry != std::end(WindowSystems)) {
                result.backend = entry->create();
                result.reachable = result.backend->reachable();
            }
            if (!result.reachable)
                result.backend = std::prev(std::end(WindowSystems))->create();
            if (!std::getenv("QT_QPA_PLATFORM"))
                setenv("QT_QPA_PLATFORM", result.backend->toolkitPlatform(), 1);
            // Before the choice nothing of ours shows that a pointer could be
            // over.
            WindowSystemBackend* backend = result.backend.get();
            SetCursorShownHandler([backend](bool shown) { backend->showCursor(shown); });
            return result;
        }();
        return made;
    }

    WindowSystemBackend& backend() { return *chosen().backend; }

} // namespace

std::vector<std::string> WindowSystemNames()
{
    std::vector<std::string> names;
    for (const WindowSystemEntry& entry : WindowSystems)
        names.emplace_back(entry.name);
    return names;
}

bool DisplayAvailable() { return chosen().reachable; }

std::unique_ptr<SaverWindow> CreateSaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events)
{
    return backend().createSaverWindow(place, events);
}

bool SaverWindowExists() { return backend().saverWindowExists(); }

int32_t ScreenWidth() { return backend().screenSize().X; }
int32_t ScreenHeight() { return backend().screenSize().Y; }
std::optional<TRect> ScreenOfWindow(uint32_t window) { return backend().screenOfWindow(window); }
std::unique_ptr<Surface> SnapshotScreen() { return backend().snapshotScreen(); }

bool WindowExists(uint32_t windowId) { return backend().windowExists(windowId); }
std::optional<TRect> WindowRect(uint32_t windowId) { return backend().windowRect(windowId); }
std::optional<TPoint> WindowClientSize(uint32_t windowId) { return backend().windowClientSize(windowId); }
void ShowForeignWindow(uint32_t windowId) { backend().showForeignWindow(windowId); }

} // namespace platform
