#pragma once

// GNOME's idle time for the idle launcher, over GIO: what the GNOME idle
// library exports (platform/gio/gnome_idle_library.h).

#include "platform/ui/idle_source.h"

namespace platform::gio {

std::unique_ptr<IdleSource> CreateGnomeIdleMonitor(IdleEvents& events, std::string& why);
std::optional<uint32_t> ReadGnomeIdleDelay(std::string& why);

} // namespace platform::gio
