#pragma once

// Where the desktop picture of a hosted saver comes from.

#include "common/types.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

// A rectangle of an X drawable (a window or a pixmap). `keep` holds a pixmap
// made for this source alone until the source goes away.
struct SnapshotSource {
    uint32_t drawable = 0;
    TRect rect;
    std::shared_ptr<void> keep;
};

// A daemon keeps the desktop as it was before blanking in a pixmap named by
// the property _SCREENSAVER_SCREENSHOT of its window. The source is the part
// of that pixmap under the window: the window's own rectangle on the screen
// when the pixmap spans the screen, the whole pixmap when it has the window's
// size.
//
// A daemon that keeps no such picture (MATE's) has covered the screen before
// the saver starts, so the source is then the desktop's wallpaper: the pixmap
// that the root window's property _XROOTPMAP_ID names (set by the desktop's
// file manager), laid out as the root window shows it, from the root's
// top-left corner and repeated when it is smaller. The part under the window
// is taken, or with `miniature` the whole of the window's screen
// (ScreenOfWindow), stretched to the window's size; either way into a new
// pixmap of the window's size that the source keeps.
//
// Without a wallpaper either, the part of the root window under the window.
// Nothing when the window does not exist.
std::optional<SnapshotSource> HostedSnapshotSource(uint32_t hostWindow, bool miniature);

} // namespace platform
