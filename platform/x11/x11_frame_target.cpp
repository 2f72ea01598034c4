#include "platform/x11/x11_frame_target.h"

#include "platform/raster/surface.h"
#include "platform/x11/x11_connection.h"

namespace platform {

namespace {

    // Rectangles per request: enough for a frame's black region in one or two
    // requests, small enough to live on the stack.
    constexpr size_t RectsPerRequest = 256;

} // namespace

XRectangle ToXRectangle(const TRect& r)
{
    return { short(r.Left), short(r.Top), static_cast<unsigned short>(r.Right - r.Left),
        static_cast<unsigned short>(r.Bottom - r.Top) };
}

X11Image X11FrameTarget::describe(const Surface& pixels) const
{
    X11Image described(XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
        reinterpret_cast<char*>(const_cast<uint32_t*>(pixels.data())), unsigned(pixels.width()),
        unsigned(pixels.height()), 32, int(pixels.strideBytes())));
    if (described)
        described->byte_order = LSBFirst;
    return described;
}

X11Pixmap X11FrameTarget::makePixmap(int32_t width, int32_t height) const
{
    X11ErrorTrap trap;
    X11Pixmap pixmap(dpy, XCreatePixmap(dpy, window, unsigned(width), unsigned(height), unsigned(depth)));
    // The server answers a pixmap it cannot hold with an error; nothing
    // more is sent to it then.
    if (trap.failed())
        return {};
    return pixmap;
}

void X11FrameTarget::fill(Drawable drawable, GC with, std::span<const TRect> rects) const
{
    XRectangle batch[RectsPerRequest];
    size_t n = 0;
    for (const TRect& r : rects) {
        if (r.isEmpty())
            continue;
        batch[n++] = ToXRectangle(r);
        if (n == RectsPerRequest) {
            XFillRectangles(dpy, drawable, with, batch, int(n));
            n = 0;
        }
    }
    if (n > 0)
        XFillRectangles(dpy, drawable, with, batch, int(n));
}

} // namespace platform
