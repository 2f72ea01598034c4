#pragma once

// The display count of platform/ui/cursor.h over the X windows that the
// saver makes itself.

#include <cstdint>

namespace platform {

// The cursor over this window follows the display count while the window
// lives: blank while the count is below 0, unless a box asks to show it.
void FollowCursorCount(uint32_t window);
void StopFollowingCursorCount(uint32_t window);

} // namespace platform
