#include "platform/ui/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {

    int s_displayCount = 0;
    int s_forcedShown = 0; // ScopedCursorShown objects alive
    bool s_blankApplied = false; // our blank override cursor is on the toolkit's stack

    // One blank override cursor at most, pushed and popped only here.
    void applyCursor()
    {
        const bool hide = s_displayCount < 0 && s_forcedShown == 0;
        if (hide && !s_blankApplied)
            QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
        else if (!hide && s_blankApplied)
            QGuiApplication::restoreOverrideCursor();
        s_blankApplied = hide;
    }

} // namespace

int ShowCursor(bool show)
{
    s_displayCount += show ? 1 : -1;
    applyCursor();
    return s_displayCount;
}

ScopedCursorShown::ScopedCursorShown()
{
    ++s_forcedShown;
    applyCursor();
}

ScopedCursorShown::~ScopedCursorShown()
{
    --s_forcedShown;
    applyCursor();
}

} // namespace platform
