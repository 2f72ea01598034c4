#include "platform/x11/screen_snapshot.h"

#include "platform/raster/surface.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_handles.h"
#include "platform/x11/x11_windows.h"

#include <X11/Xutil.h>

#include <bit>
#include <new>

namespace platform {

namespace {

    // Scales a masked channel of an X pixel to 8 bits.
    uint32_t channel(unsigned long pixel, unsigned long mask)
    {
        if (mask == 0)
            return 0;
        int shift = std::countr_zero(mask);
        int bits = std::popcount(mask);
        uint32_t value = uint32_t((pixel & mask) >> shift);
        return bits >= 8 ? value >> (bits - 8) : (value * 255u) / ((1u << bits) - 1u);
    }

    void copyImage(const XImage& image, Surface& out)
    {
        bool plain32 = image.bits_per_pixel == 32 && image.red_mask == 0xFF0000 && image.green_mask == 0xFF00
            && image.blue_mask == 0xFF && image.byte_order == LSBFirst;
        for (int32_t y = 0; y < out.height(); ++y) {
            uint32_t* dst = out.row(y);
            if (plain32) {
                auto* src = reinterpret_cast<const uint32_t*>(image.data + int64_t(y) * image.bytes_per_line);
                for (int32_t x = 0; x < out.width(); ++x)
                    dst[x] = src[x] | 0xFF000000u;
                continue;
            }
            for (int32_t x = 0; x < out.width(); ++x) {
                unsigned long p = XGetPixel(const_cast<XImage*>(&image), x, y);
                dst[x] = 0xFF000000u | channel(p, image.red_mask) << 16 | channel(p, image.green_mask) << 8
                    | channel(p, image.blue_mask);
            }
        }
    }

} // namespace

std::unique_ptr<Surface> x11::SnapshotScreen()
{
    Display* dpy = X11Connection::display();
    if (!dpy)
        return nullptr;
    int screen = DefaultScreen(dpy);
    return SnapshotDrawable(
        uint32_t(RootWindow(dpy, screen)), TRect { 0, 0, DisplayWidth(dpy, screen), DisplayHeight(dpy, screen) });
}

std::unique_ptr<Surface> SnapshotDrawable(uint32_t drawable, TRect rect)
{
    Display* dpy = X11Connection::display();
    if (!dpy || !SurfaceSizeAllowed(rect.width(), rect.height()) || rect.width() <= 0 || rect.height() <= 0)
        return nullptr;
    X11ErrorTrap trap;
    X11Image image(XGetImage(dpy, drawable, rect.Left, rect.Top, unsigned(rect.width()), unsigned(rect.height()),
                       AllPlanes, ZPixmap),
        X11ImageDeleter { .borrowedPixels = false });
    if (!image)
        return nullptr;
    // A pixmap has no visual, so its image comes without colour masks; it
    // holds pixels of the screen's own visual.
    Visual* visual = DefaultVisual(dpy, DefaultScreen(dpy));
    if (image->red_mask == 0 && image->green_mask == 0 && image->blue_mask == 0) {
        image->red_mask = visual->red_mask;
        image->green_mask = visual->green_mask;
        image->blue_mask = visual->blue_mask;
    }
    // A snapshot is worth no error box: without the memory for it the saver
    // shows black spots, as with a screen that cannot be read.
    try {
        auto shot = std::make_unique<Surface>(rect.width(), rect.height());
        copyImage(*image, *shot);
        return shot;
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
}

} // namespace platform
