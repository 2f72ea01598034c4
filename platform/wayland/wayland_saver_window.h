#pragma once

// The saver window on Wayland, as the Wayland library makes it: the
// full-screen saver only, as one overlay surface per output.

#include "platform/ui/saver_window.h"

#include <memory>

namespace platform {

class ProgramServices;

// Throws PlatformError for a preview or a hosted saver, which Wayland cannot
// give (no program's window can hold another's there), and when the
// compositor cannot be reached or offers what the saver needs. The window
// runs on the loop that `program` lends.
std::unique_ptr<SaverWindow> CreateWaylandSaverWindow(
    const SaverWindowPlace& place, SaverWindowEvents& events, ProgramServices& program);

} // namespace platform
