#pragma once

// The window that frames are drawn on, as the parts of the presenter share
// it: the connection, the window, its visual and depth, and the graphics
// context that fills black and puts images. Include only from .cpp files of
// platform/x11.

#include "common/types.h"
#include "platform/x11/x11_handles.h"

#include <X11/Xlib.h>

#include <cstdint>
#include <span>

namespace platform {

class Surface;

struct X11FrameTarget {
    Display* dpy = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr; // foreground black, no exposure notices

    // An XImage that describes the surface's pixels without copying them;
    // none when Xlib cannot describe them.
    X11Image describe(const Surface& pixels) const;

    // A new pixmap of the window's depth, or none when the server refuses it.
    X11Pixmap makePixmap(int32_t width, int32_t height) const;

    // Black over the rectangles of `drawable` (the window unless named), a
    // few requests for any number of them; empty ones are left out.
    void fillBlack(std::span<const TRect> rects) const { fill(window, gc, rects); }
    void fillBlack(Drawable drawable, std::span<const TRect> rects) const { fill(drawable, gc, rects); }
    // The same with a graphics context of the caller's.
    void fill(Drawable drawable, GC with, std::span<const TRect> rects) const;
};

XRectangle ToXRectangle(const TRect& r);

} // namespace platform
