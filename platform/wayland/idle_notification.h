#pragma once

#include "platform/ui/idle_source.h"

namespace platform::wayland {

// The idle source on the compositor that `display` names (nullptr:
// WAYLAND_DISPLAY's), as CreateWaylandIdleSourceEntry describes it.
std::unique_ptr<IdleSource> CreateIdleNotification(const char* display, IdleEvents& events, std::string& why);

} // namespace platform::wayland
