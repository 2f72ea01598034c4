/*
 * Presents frames to a window in that window's own visual. The shared software presenter draws
 * each frame in memory; each changed rectangle is then converted pixel by pixel into the visual's
 * channel masks and sent with XPutImage. CreateX11ConvertingPresenter reads the window's visual,
 * depth and size once, and the presenter keeps them. paintBlack and present each send what they
 * change, then flush.
 */
#include "platform/x11/x11_converting_presenter.h"

#include "platform/raster/software_presenter.h"
#include "platform/raster/surface.h"
#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_handles.h"

#include <bit>
#include <cstdlib>

namespace platform {

namespace {

    // One channel of 0..255 placed in a visual's mask, scaled to its width.
    unsigned long placeChannel(uint32_t value, unsigned long mask)
    {
        // A visual without this channel gets no bits from it.
        if (mask == 0)
            return 0;
        const int shift = std::countr_zero(mask);
        const int bits = std::popcount(mask);
        // Wider masks shift left; narrower ones keep the top bits. 200 into the 5-bit mask 0xF800
        // gives 200>>3 = 25, placed at bit 11. In a 10-bit mask, 255 becomes 1020.
        const unsigned long scaled = bits >= 8 ? (unsigned long)value << (bits - 8) : value >> (8 - bits);
        return (scaled << shift) & mask;
    }

    class ConvertingPresenter : public X11ConvertingPresenter {
    public:
        ConvertingPresenter(Display* dpy, Window window, const XWindowAttributes& attributes)
            : m_dpy(dpy)
            , m_window(window)
            , m_visual(attributes.visual)
            , m_depth(attributes.depth)
            , m_gc(dpy, XCreateGC(dpy, window, 0, nullptr))
        {
            // The canvas starts at the window's size as read at creation.
            m_software.resize(attributes.width, attributes.height);
        }

        void setPicture(Surface picture) override { m_software.setPicture(std::move(picture)); }
        void fitPictureTo(int32_t width, int32_t height) override { m_software.fitPictureTo(width, height); }

        void paintBlack(const TRect& rect) override
        {
            m_software.paintBlack(rect);
            send(rect);
            XFlush(m_dpy);
        }

        void present(const Frame& frame) override
        {
            m_software.present(frame);
            for (const TRect& r : frame.changed)
                send(r);
            XFlush(m_dpy);
        }

    private:
        void send(TRect r)
        {
            const Surface& canvas = m_software.canvas();
            // The rectangle is cut to the canvas; one wholly outside it is dropped.
            r = TRect { std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, canvas.width()),
                std::min(r.Bottom, canvas.height()) };
            if (r.isEmpty())
                return;
            // The image is built for just this rectangle, with no pixels yet. A bytes_per_line of
            // 0 lets Xlib work out the row length from the 32-bit padding.
            X11Image image(XCreateImage(m_dpy, m_visual, unsigned(m_depth), ZPixmap, 0, nullptr, unsigned(r.width()),
                               unsigned(r.height()), 32, 0),
                X11ImageDeleter { false });
            if (!image)
                return;
            image->data = static_cast<char*>(std::malloc(size_t(image->bytes_per_line) * size_t(r.height())));
            // A failed allocation skips this rectangle, and the window keeps its old pixels there.
            if (!image->data)
                return;
            for (int32_t y = r.Top; y < r.Bottom; ++y) {
                const uint32_t* row = canvas.row(y);
                for (int32_t x = r.Left; x < r.Right; ++x) {
                    const uint32_t p = row[x];
                    // XPutPixel packs the value in the image's own pixel size and byte order.
                    XPutPixel(image.get(), x - r.Left, y - r.Top,
                        placeChannel((p >> 16) & 0xFF, m_visual->red_mask)
                            | placeChannel((p >> 8) & 0xFF, m_visual->green_mask)
                            | placeChannel(p & 0xFF, m_visual->blue_mask));
                }
            }
            // The image's top-left lands at the rectangle's place in the window.
            XPutImage(m_dpy, m_window, m_gc.get(), image.get(), 0, 0, r.Left, r.Top, unsigned(r.width()),
                unsigned(r.height()));
        }

        Display* m_dpy;
        Window m_window;
        Visual* m_visual;
        int m_depth;
        X11Gc m_gc;
        SoftwarePresenter m_software;
    };

} // namespace

std::unique_ptr<X11ConvertingPresenter> CreateX11ConvertingPresenter(uint32_t window)
{
    Display* dpy = X11Connection::display();
    if (!dpy)
        return nullptr;
    X11ErrorTrap trap;
    XWindowAttributes attributes;
    // A window that is gone, or no connection, gives no presenter.
    if (!XGetWindowAttributes(dpy, window, &attributes) || trap.failed())
        return nullptr;
    return std::make_unique<ConvertingPresenter>(dpy, window, attributes);
}

} // namespace platform
