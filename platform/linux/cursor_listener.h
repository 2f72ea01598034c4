#pragma once

// The display count of platform/ui/cursor.h for a window that draws its
// pointer itself (the Wayland saver sets its pointer image on every entry).

#include <functional>

namespace platform {

// Calls `listener` with whether the pointer shows now, and again at every
// change; one listener at a time, an empty function for none.
void SetCursorShownListener(std::function<void(bool shown)> listener);

} // namespace platform
