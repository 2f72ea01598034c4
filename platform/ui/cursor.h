#pragma once

namespace platform {

// The cursor's display count: ShowCursor(false) lowers it by one and
// ShowCursor(true) raises it; the cursor shows over our windows while the
// count is 0 or more. Returns the new count.
int ShowCursor(bool show);

// Shows the cursor for the lifetime of the object whatever the display count,
// so that a modal box can be answered with the pointer; afterwards the count
// decides again. The count itself is not changed.
class ScopedCursorShown {
public:
    ScopedCursorShown();
    ~ScopedCursorShown();
    ScopedCursorShown(const ScopedCursorShown&) = delete;
    ScopedCursorShown& operator=(const ScopedCursorShown&) = delete;
};

} // namespace platform
