// The window systems that the Linux program can draw on, and the choice
// between them when it starts. A new one is an entry of the table below.

#include "platform/ui/native_windows.h"
#include "platform/ui/saver_window.h"

#include "platform/linux/x11_saver_window.h"

#include <iterator>

namespace platform {

namespace {

    struct WindowSystemEntry {
        const char* name;
        bool (*available)();
        std::unique_ptr<SaverWindow> (*createSaverWindow)(const SaverWindowPlace&, SaverWindowEvents&);
        bool (*saverWindowExists)();
    };

    // In the order they are tried; the first one that can be reached is used.
    constexpr WindowSystemEntry WindowSystems[] = {
        { "x11", X11Available, CreateX11SaverWindow, X11SaverWindowExists },
    };

    // Chosen once, at first use. Without any, the first one reports the error
    // when it is used.
    const WindowSystemEntry& windowSystemEntry()
    {
        static const WindowSystemEntry& chosen = []() -> const WindowSystemEntry& {
            for (const WindowSystemEntry& system : WindowSystems)
                if (system.available())
                    return system;
            return *std::begin(WindowSystems);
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
