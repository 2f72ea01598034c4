#pragma once

// The Wayland client lives in a library of ours, loaded only when the
// program starts under a Wayland compositor, so that the program itself
// links nothing of Wayland and an X11 user installs nothing of it. Debian
// ships the library in a package of its own (lumero32-wayland).

#include "platform/ui/saver_window.h"
#include "platform/wayland/window_system_choice.h"

#include <memory>

namespace platform {

class ProgramServices;

inline constexpr const char* WaylandLibraryFileName = "lumero32-wayland.so";

// The library's functions, by the names it exports them under.
// What the compositor that `display` names (nullptr: WAYLAND_DISPLAY) offers.
using WaylandProbeEntry = WaylandProbe(const char* display);
inline constexpr const char* WaylandProbeEntryName = "lumero32_wayland_probe";
// A saver window of its own making, owned by the caller; throws PlatformError
// as CreateSaverWindow does.
using CreateWaylandSaverWindowEntry
    = SaverWindow*(const SaverWindowPlace& place, SaverWindowEvents& events, ProgramServices& program);
inline constexpr const char* CreateWaylandSaverWindowEntryName = "lumero32_create_wayland_saver_window";

// Through the library, loaded at the first call. Both throw PlatformError,
// saying why, when the library cannot be loaded.
WaylandProbe ProbeWaylandCompositor();
std::unique_ptr<SaverWindow> CreateSaverWindowFromWaylandLibrary(
    const SaverWindowPlace& place, SaverWindowEvents& events, ProgramServices& program);

} // namespace platform
