#pragma once

// The cursor's display count (platform/ui/cursor_count.h) over the X windows
// that the saver makes itself.

#include <cstdint>

namespace platform {

// The cursor over this window follows the display count while the window
// lives: blank while the pointer hides, unless a box asks to show it.
void FollowCursorCount(uint32_t window);
void StopFollowingCursorCount(uint32_t window);

// What the count decided, for every window that follows it.
void ShowX11Cursor(bool shown);

} // namespace platform
