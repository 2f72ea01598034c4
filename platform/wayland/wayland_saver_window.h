#pragma once

// The saver window on Wayland, as the window-system factory makes it: the
// full-screen saver only, as one overlay surface per output.

#include "platform/ui/saver_window.h"

#include <memory>

namespace platform {

// Throws PlatformError for a preview or a hosted saver, which Wayland cannot
// give (no program's window can hold another's there), and when the
// compositor cannot be reached or offers what the saver needs.
std::unique_ptr<SaverWindow> CreateWaylandSaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events);

// Whether a saver of ours runs on this compositor already: its lock is held.
bool WaylandSaverWindowExists();

} // namespace platform
