// The window systems that the Linux program can draw on, and the choice
// between them when it starts. A new one is an entry of the table below.

#include "platform/ui/native_windows.h"
#include "platform/ui/saver_window.h"

#include "platform/error.h"
#include "platform/wayland/saver_lock.h"
#include "platform/wayland/wayland_library.h"
#include "platform/wayland/window_system_choice.h"
#include "platform/x11/x11_saver_window.h"

#include <cstdio>
#include <cstdlib>
#include <iterator>

namespace platform {

namespace {

    std::optional<std::string> environmentValue(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    // Which of the two this process runs on, chosen once by the environment
    // and, under a Wayland compositor, by what it offers; the choice's lines
    // go to stderr then.
    const WindowSystemChoice& choice()
    {
        static const WindowSystemChoice chosen = [] {
            const auto probe = [] {
                try {
                    return ProbeWaylandCompositor();
                } catch (const PlatformError& error) {
                    std::fprintf(stderr, "lumero32: %s\n", error.what());
                    return WaylandProbe::NoLibrary;
                }
            };
            WindowSystemChoice made = ChooseWindowSystem(
                { environmentValue("LUMERO_PLATFORM"), environmentValue("WAYLAND_DISPLAY") }, probe);
            for (const std::string& line : made.lines)
                std::fprintf(stderr, "%s\n", line.c_str());
            // The widget library's boxes go through XWayland, which looks as
            // on X11 and needs no toolkit plugin beyond the X one; without
            // XWayland, through the toolkit's Wayland plugin.
            const char* x11 = std::getenv("DISPLAY");
            if (made.system == WindowSystem::Wayland && !std::getenv("QT_QPA_PLATFORM") && !(x11 && *x11))
                setenv("QT_QPA_PLATFORM", "wayland", 1);
            return made;
        }();
        return chosen;
    }

    bool chosen(WindowSystem system) { return choice().system == system; }

    struct WindowSystemEntry {
        const char* name;
        bool (*available)();
        std::unique_ptr<SaverWindow> (*createSaverWindow)(const SaverWindowPlace&, SaverWindowEvents&);
        bool (*saverWindowExists)();
    };

    // In the order they are tried; the first one that can be reached is used.
    constexpr WindowSystemEntry WindowSystems[] = {
        { "wayland", [] { return chosen(WindowSystem::Wayland); }, CreateWaylandSaverWindow, SaverLockHeld },
        { "x11", [] { return chosen(WindowSystem::X11) && X11Available(); }, CreateX11SaverWindow,
            X11SaverWindowExists },
    };

    // Chosen once, at first use. Without any, the last one (X11) reports the
    // error when it is used.
    const WindowSystemEntry& windowSystemEntry()
    {
        static const WindowSystemEntry& chosen = []() -> const WindowSystemEntry& {
            for (const WindowSystemEntry& system : WindowSystems)
                if (system.available())
                    return system;
            return *std::prev(std::end(WindowSystems));
        }();
        return chosen;
    }

} // namespace

bool DisplayAvailable()
{
    for (const WindowSystemEntry& system : WindowSystems)
        if (system.available())
            return true;
    return false;
}

std::unique_ptr<SaverWindow> CreateSaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events)
{
    return windowSystemEntry().createSaverWindow(place, events);
}

bool SaverWindowExists() { return windowSystemEntry().saverWindowExists(); }

} // namespace platform
