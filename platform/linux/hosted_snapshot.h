#pragma once

// Where the desktop picture of a hosted saver comes from.

#include "common/types.h"

#include <cstdint>
#include <optional>

namespace platform {

// A rectangle of an X drawable (a window or a pixmap).
struct SnapshotSource {
    uint32_t drawable = 0;
    TRect rect;
};

// A daemon keeps the desktop as it was before blanking in a pixmap named by
// the property _SCREENSAVER_SCREENSHOT of its window. The source is the part
// of that pixmap under the window: the window's own rectangle on the screen
// when the pixmap spans the screen, the whole pixmap when it has the window's
// size. Without the property it is the part of the root window under the
// window. Nothing when the window does not exist.
std::optional<SnapshotSource> HostedSnapshotSource(uint32_t hostWindow);

} // namespace platform
