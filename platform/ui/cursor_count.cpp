/*
 * Keeps the display count and the number of live ScopedCursorShown objects, and after each change
 * passes the resulting visibility to the registered handler.
 */
#include "platform/ui/cursor_count.h"

#include "platform/ui/cursor.h"

#include <utility>

namespace platform {

namespace {

    int s_displayCount = 0;
    int s_forcedShown = 0; // ScopedCursorShown objects alive

    std::function<void(bool)>& shownHandler()
    {
        static std::function<void(bool)> handler;
        return handler;
    }

    void apply()
    {
        if (shownHandler())
            shownHandler()(CursorShown());
    }

} // namespace

// Example: after one ShowCursor(false) the count is -1, so the pointer hides unless a
// ScopedCursorShown lives.
bool CursorShown() { return s_displayCount >= 0 || s_forcedShown > 0; }

void SetCursorShownHandler(std::function<void(bool shown)> handler)
{
    shownHandler() = std::move(handler);
    // A new handler learns the current state at once.
    apply();
}

int ShowCursor(bool show)
{
    s_displayCount += show ? 1 : -1;
    apply();
    return s_displayCount;
}

ScopedCursorShown::ScopedCursorShown()
{
    ++s_forcedShown;
    apply();
}

ScopedCursorShown::~ScopedCursorShown()
{
    --s_forcedShown;
    apply();
}

} // namespace platform
