#include "platform/ui/cursor.h"

#include <windows.h>

#include <vector>

namespace platform {

namespace {

    // How far each living ScopedCursorShown raised the count; they live and die
    // in nested order, so a stack keeps them.
    std::vector<int>& forcedRaises()
    {
        static std::vector<int> raises;
        return raises;
    }

} // namespace

int ShowCursor(bool show) { return ::ShowCursor(show ? TRUE : FALSE); }

ScopedCursorShown::ScopedCursorShown()
{
    int raised = 1;
    for (int count = ::ShowCursor(TRUE); count < 0; count = ::ShowCursor(TRUE))
        ++raised;
    forcedRaises().push_back(raised);
}

ScopedCursorShown::~ScopedCursorShown()
{
    // What others did to the count meanwhile stays in effect.
    for (int i = forcedRaises().back(); i > 0; --i)
        ::ShowCursor(FALSE);
    forcedRaises().pop_back();
}

} // namespace platform
