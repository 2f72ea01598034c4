// The name that task bars show for a window of the toolkit's: an X property,
// so only where the toolkit runs on X11 (also through XWayland); its Wayland
// plugin names the window by the application's own name.

#include "platform/ui/native_windows.h"

#include <QGuiApplication>
#include <QString>

// After Qt: Xlib's macros break Qt's headers.
#include "platform/x11/x11_windows.h"

namespace platform {

void SetWindowIconName(uint32_t windowId, const std::string& utf8Name)
{
    if (QGuiApplication::platformName() == QLatin1String("xcb"))
        x11::SetWindowIconName(windowId, utf8Name);
}

} // namespace platform
