#include "platform/ui/host_screen.h"

#include "platform/ui/native_windows.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {

std::optional<TRect> ScreenOfWindow(uint32_t window)
{
    std::optional<TRect> rect = WindowRect(window);
    if (!rect)
        return std::nullopt;
    QPoint centre((rect->Left + rect->Right) / 2, (rect->Top + rect->Bottom) / 2);
    // Qt keeps a monitor's top-left corner in device pixels and scales only
    // its size; the window's rectangle is in device pixels.
    for (const QScreen* screen : QGuiApplication::screens()) {
        QRect logical = screen->geometry();
        QSize size = (QSizeF(logical.size()) * screen->devicePixelRatio()).toSize();
        QRect device(logical.topLeft(), size);
        if (device.contains(centre))
            return TRect { device.left(), device.top(), device.left() + device.width(),
                device.top() + device.height() };
    }
    return TRect { 0, 0, ScreenWidth(), ScreenHeight() };
}

} // namespace platform
