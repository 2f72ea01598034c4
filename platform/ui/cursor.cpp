/*
 * Hides the pointer with a blank Qt override cursor while the display count is below 0.
 */
#include "platform/ui/cursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace platform {

namespace {
int s_displayCount = 0;
}

int ShowCursor(bool show)
{
    bool wasShown = s_displayCount >= 0;
    s_displayCount += show ? 1 : -1;
    bool isShown = s_displayCount >= 0;
    // Only crossings of that line touch Qt, because Qt's override cursors stack.
    if (wasShown && !isShown)
        QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
    else if (!wasShown && isShown)
        QGuiApplication::restoreOverrideCursor();
    return s_displayCount;
}

} // namespace platform
