#pragma once

// The display count of platform/ui/cursor.h where the system keeps none (on
// Linux; Windows counts for itself): ShowCursor and ScopedCursorShown keep it
// here, once for every toolkit and window system, and the platform only shows
// or hides the pointer as the count decides.

#include <functional>

namespace platform {

// Whether the pointer shows over our windows now: while the count is 0 or
// more, or a ScopedCursorShown lives.
bool CursorShown();

// How the platform shows or hides the pointer over our windows: called with
// CursorShown() now and at every change of the count or of the boxes that
// force it shown. One at a time; an empty function for none.
void SetCursorShownHandler(std::function<void(bool shown)> handler);

} // namespace platform
