/*
 * Reads a rectangle of the root window pixel by pixel and turns each pixel into 8-bit red, green
 * and blue through the channel masks of the image the server returns. It reads in horizontal
 * strips of about StripBytes, all under one server grab, so the strips show the same moment.
 * Pixels outside the screen are left black in the result. ResetInputFocus opens its own short
 * connection, separate from the one used for reading.
 */
#include "tests/support/x_screen.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <memory>

namespace test_support {

namespace {

    // 64 KiB of pixels a request at most.
    constexpr int StripBytes = 64 * 1024;

    // Takes the place of Xlib's default handler, which ends the program on an error. With it, a
    // refused GetImage only returns null, and the code below reports that as a failure.
    int ignoreErrors(Display*, XErrorEvent*) { return 0; }

    // Lets the unique_ptr close the connection on every return, the early ones included.
    struct DisplayCloser {
        void operator()(Display* display) const { XCloseDisplay(display); }
    };

    // The shift that brings a channel's mask down to its lowest bit, and the
    // channel's value scaled to 8 bits.
    uint8_t channel(unsigned long pixel, unsigned long mask)
    {
        // A visual without this channel reads as 0 there. The check also keeps the shift loop from
        // running past the mask's width.
        if (mask == 0)
            return 0;
        int shift = 0;
        while (!((mask >> shift) & 1))
            ++shift;
        const unsigned long max = mask >> shift;
        // For a 565 red mask 0xF800: the shift is 11 and max is 31, so red bits of 16 scale to
        // 16*255/31 = 131.
        return uint8_t(((pixel & mask) >> shift) * 255 / max);
    }

} // namespace

std::optional<RgbImage> ReadRootPixels(
    const std::string& display, std::string& error, int left, int top, int width, int height)
{
    // An empty name passes null, so Xlib falls back to $DISPLAY.
    std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(display.empty() ? nullptr : display.c_str()));
    if (!connection) {
        error = "cannot open the X display " + display;
        return std::nullopt;
    }
    Display* dpy = connection.get();
    const int screen = DefaultScreen(dpy);
    const int screenWidth = DisplayWidth(dpy, screen);
    const int screenHeight = DisplayHeight(dpy, screen);
    // If either size is 0 or less, both take the screen's size, while left and top are kept as
    // given.
    if (width <= 0 || height <= 0) {
        width = screenWidth;
        height = screenHeight;
    }
    // The part on the screen; what lies off it stays black.
    RgbImage image { width, height, std::vector<uint8_t>(size_t(width) * height * 3) };
    // Clips the asked area to the screen. For example, left -10 with width 100 on a 1024-wide
    // screen gives fromX 0 and toX 90.
    const int fromX = std::max(left, 0), toX = std::min(left + width, screenWidth);
    const int fromY = std::max(top, 0), toY = std::min(top + height, screenHeight);
    // The swallowing handler is active only for this read. Both the failing path and the ending
    // path restore the previous one.
    auto* previous = XSetErrorHandler(ignoreErrors);
    // One picture of one moment: no client draws between the strips.
    XGrabServer(dpy);
    // Assumes 4 bytes a pixel. A clipped width of 1024 gives 65536/4096 = 16 rows a strip. The
    // inner max avoids dividing by zero when nothing is on screen, and the loop condition then
    // skips reading.
    const int rowsPerStrip = std::max(1, StripBytes / (std::max(toX - fromX, 1) * 4));
    for (int y = fromY; y < toY && fromX < toX; y += rowsPerStrip) {
        const int rows = std::min(rowsPerStrip, toY - y);
        XImage* strip = XGetImage(
            dpy, RootWindow(dpy, screen), fromX, y, unsigned(toX - fromX), unsigned(rows), AllPlanes, ZPixmap);
        // Before returning, it ungrabs, syncs and restores the handler, so the server is not left
        // grabbed for other clients.
        if (!strip) {
            XUngrabServer(dpy);
            XSync(dpy, False);
            XSetErrorHandler(previous);
            error = "the X server refused to give the rows from " + std::to_string(y);
            return std::nullopt;
        }
        for (int row = 0; row < rows; ++row) {
            // Offsets are relative to the asked origin. With top -10, screen row 0 lands in image
            // row 10; with left -10, it starts at image column 10.
            uint8_t* out = &image.rgb[(size_t(y + row - top) * width + (fromX - left)) * 3];
            for (int x = 0; x < toX - fromX; ++x) {
                const unsigned long pixel = XGetPixel(strip, x, row);
                *out++ = channel(pixel, strip->red_mask);
                *out++ = channel(pixel, strip->green_mask);
                *out++ = channel(pixel, strip->blue_mask);
            }
        }
        XDestroyImage(strip);
    }
    XUngrabServer(dpy);
    // Waits until the server has handled the ungrab, so no error from this read reaches the
    // handler that is restored next.
    XSync(dpy, False);
    XSetErrorHandler(previous);
    return image;
}

bool ResetInputFocus(const std::string& display)
{
    std::unique_ptr<Display, DisplayCloser> connection(XOpenDisplay(display.empty() ? nullptr : display.c_str()));
    if (!connection)
        return false;
    XSetInputFocus(connection.get(), PointerRoot, RevertToPointerRoot, CurrentTime);
    // Waits until the server has processed the focus change, so it is in effect when this returns
    // true.
    XSync(connection.get(), False);
    return true;
}

} // namespace test_support
