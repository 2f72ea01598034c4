#pragma once

// The saver's X window itself, made for its place on our connection, and
// destroyed with the object.

#include "common/types.h"
#include "platform/ui/saver_window.h"

#include <X11/Xlib.h>

#include <cstdint>

namespace platform {

inline constexpr const char* CreateWindowFailedText = "ｳｨﾝﾄﾞｳの作成でｴﾗｰが発生しました";

class X11Window {
public:
    // Hidden: over the whole screen, above the window manager, in the full-
    // screen saver; else a child of the place's host, as large as the host
    // when hosted. It carries the title, the process and the machine that
    // window managers and task lists read, and the saver window's class
    // when full-screen; hosted it takes no input. Throws PlatformError when
    // the host names no window or the window cannot be made.
    X11Window(Display* dpy, const SaverWindowPlace& place);
    ~X11Window();
    X11Window(const X11Window&) = delete;
    X11Window& operator=(const X11Window&) = delete;

    Window id() const { return m_window; }
    // Whether its visual takes our pixels (0x00RRGGBB) as they are.
    bool ownPixels() const { return m_ownPixels; }
    // The window manager's close command.
    Atom deleteWindow() const { return m_deleteWindow; }

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    bool contains(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    // Position relative to the parent, and size.
    void setBounds(int32_t left, int32_t top, int32_t width, int32_t height);

private:
    void make(const SaverWindowPlace& place);

    Display* m_dpy;
    Window m_window = 0;
    Colormap m_colormap = 0;
    Atom m_deleteWindow = 0;
    bool m_ownPixels = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

} // namespace platform
