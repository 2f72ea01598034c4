/*
 * Sends changed rectangles of a canvas to an X window by wrapping the canvas's own pixels in an
 * XImage, without copying them. Create reads the window's visual on the shared X connection and
 * accepts it only when its depth is 24 or 32 and its masks put red, green and blue in the canvas's
 * byte places, so pixels go out unconverted. Impl keeps the display, window, visual, depth, GC and
 * the current XImage. Present re-wraps the canvas when its buffer or size changed, clips each
 * rectangle to the canvas, puts it at the same place in the window and flushes once.
 */
#include "platform/ui/x11_presenter.h"

#include "platform/raster/surface.h"
#include "platform/ui/x11_connection.h"

#include <X11/Xutil.h>

#include <algorithm>

namespace platform {

struct X11Presenter::Impl {
    Display* dpy = nullptr;
    Window window = 0;
    Visual* visual = nullptr;
    int depth = 0;
    GC gc = nullptr;
    XImage* image = nullptr;
    const void* imagePixels = nullptr;

    ~Impl()
    {
        releaseImage();
        if (gc)
            XFreeGC(dpy, gc);
    }

    void releaseImage()
    {
        if (!image)
            return;
        // XDestroyImage frees the image's data too; clearing the pointer first keeps it from
        // freeing the canvas's buffer.
        image->data = nullptr; // the pixels belong to the canvas
        XDestroyImage(image);
        image = nullptr;
    }

    // The XImage only describes the canvas's pixels; it is made again when the
    // canvas has been replaced.
    bool wrap(const Surface& canvas)
    {
        // The image is reused only for the same buffer and size; a reallocated or resized canvas
        // gets a new one.
        if (image && imagePixels == canvas.data() && image->width == canvas.width()
            && image->height == canvas.height())
            return true;
        releaseImage();
        image = XCreateImage(dpy, visual, unsigned(depth), ZPixmap, 0,
            reinterpret_cast<char*>(const_cast<uint32_t*>(canvas.data())), unsigned(canvas.width()),
            unsigned(canvas.height()), 32, int(canvas.strideBytes()));
        if (!image)
            return false;
        // Tells Xlib the pixel words lie low byte first, so it reorders them for a server of the
        // other byte order.
        image->byte_order = LSBFirst;
        imagePixels = canvas.data();
        return true;
    }
};

X11Presenter::X11Presenter(std::unique_ptr<Impl> impl)
    : m_impl(std::move(impl))
{
}

X11Presenter::~X11Presenter() = default;

std::unique_ptr<X11Presenter> X11Presenter::Create(uint32_t window)
{
    Display* dpy = X11Connection::display();
    if (!dpy || window == 0)
        return nullptr;
    X11ErrorTrap trap;
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(dpy, window, &attributes) || trap.failed())
        return nullptr;
    Visual* v = attributes.visual;
    // A depth-24 visual with masks 0xFF0000, 0xFF00, 0xFF passes; a 16-bit or blue-first visual
    // gives nullptr.
    bool sameLayout = (attributes.depth == 24 || attributes.depth == 32) && v->red_mask == 0xFF0000
        && v->green_mask == 0xFF00 && v->blue_mask == 0xFF;
    if (!sameLayout)
        return nullptr;
    auto impl = std::make_unique<Impl>();
    impl->dpy = dpy;
    impl->window = window;
    impl->visual = v;
    impl->depth = attributes.depth;
    impl->gc = XCreateGC(dpy, window, 0, nullptr);
    // On failure the dropped Impl's destructor frees any GC already made.
    if (trap.failed())
        return nullptr;
    // The constructor is private, so make_unique cannot reach it.
    return std::unique_ptr<X11Presenter>(new X11Presenter(std::move(impl)));
}

void X11Presenter::Present(const Surface& canvas, const TRect* rects, size_t count)
{
    Impl& p = *m_impl;
    // A canvas that cannot be wrapped drops the frame without a word.
    if (!p.wrap(canvas))
        return;
    // No error trap here: it would cost a round trip every frame. Errors on our
    // connection are recorded, never fatal.
    for (size_t i = 0; i < count; ++i) {
        // Canvas and window share an origin, so source and destination are the same. A rectangle
        // (-5, 10)-(20, 30) on a 100×100 canvas becomes (0, 10)-(20, 30); one wholly outside fails
        // the test below and is skipped.
        int left = std::max(rects[i].Left, 0);
        int top = std::max(rects[i].Top, 0);
        int right = std::min(rects[i].Right, canvas.width());
        int bottom = std::min(rects[i].Bottom, canvas.height());
        if (left < right && top < bottom)
            XPutImage(p.dpy, p.window, p.gc, p.image, left, top, left, top, unsigned(right - left),
                unsigned(bottom - top));
    }
    // One flush sends every rectangle of the frame without waiting for a reply.
    XFlush(p.dpy);
}

} // namespace platform
