// The pointer over the toolkit's windows, as the cursor's display count
// (platform/ui/cursor_count) decides.

#include "platform/qt/toolkit_cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {

    bool s_blankApplied = false; // our blank override cursor is on the toolkit's stack

} // namespace

// One blank override cursor at most, pushed and popped only here.
void ShowToolkitCursor(bool shown)
{
    const bool hide = !shown;
    if (hide && !s_blankApplied)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else if (!hide && s_blankApplied)
        QGuiApplication::restoreOverrideCursor();
    s_blankApplied = hide;
}

} // namespace platform
