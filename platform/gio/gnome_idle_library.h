#pragma once

// GNOME's idle source lives in a library of ours that only the idle launcher
// loads: it links GIO, which the saver, its preview and the dialog never
// need. GNOME takes this route on Wayland and on X11 alike, so it is not
// part of the Wayland library, which an X11 user does not install.

#include "platform/ui/idle_source.h"

namespace platform {

inline constexpr const char* GnomeIdleLibraryFileName = "lumero32-gnome-idle.so";

// The library's functions, by the names it exports them under; as
// CreateGnomeIdleSource and GnomeIdleDelay (platform/ui/idle_source.h).
using CreateGnomeIdleSourceEntry = IdleSource*(IdleEvents& events, std::string& why);
inline constexpr const char* CreateGnomeIdleSourceEntryName = "lumero32_create_gnome_idle_source";
using GnomeIdleDelayEntry = std::optional<uint32_t>(std::string& why);
inline constexpr const char* GnomeIdleDelayEntryName = "lumero32_gnome_idle_delay";

} // namespace platform
