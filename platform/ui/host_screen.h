#pragma once

// Which screen a daemon's window belongs to.

#include "common/types.h"

#include <cstdint>
#include <optional>

namespace platform {

// The rectangle, in root-window pixels, of the monitor that holds the centre
// of the window: what a full-screen saver on that monitor covers. The whole X
// screen when no monitor holds it. Nothing when the window does not exist.
std::optional<TRect> ScreenOfWindow(uint32_t window);

} // namespace platform
