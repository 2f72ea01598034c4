#include "platform/x11/x11_server_frames.h"

#include "platform/raster/circle_bands.h"
#include "platform/raster/frame_presenter.h"
#include "platform/raster/surface.h"
#include "platform/x11/x11_connection.h"

#include <algorithm>

namespace platform {

namespace {

    // X's coordinates and sizes are 16-bit: no window is larger.
    constexpr int32_t LargestX = 32767;

    void toX(const std::vector<TRect>& rects, std::vector<XRectangle>& out)
    {
        out.clear();
        for (const TRect& r : rects)
            out.push_back(ToXRectangle(r));
    }

} // namespace

X11ServerFrames::X11ServerFrames(const X11FrameTarget& target)
    : m_target(target)
{
    XGCValues values {};
    values.graphics_exposures = False;
    m_copyGc = X11Gc(target.dpy, XCreateGC(target.dpy, target.window, GCGraphicsExposures, &values));
}

void X11ServerFrames::dropPicture() { keep({}, 0, 0); }

void X11ServerFrames::keep(X11Pixmap picture, int32_t width, int32_t height)
{
    forgetLastFrame();
    m_tileGc.reset();
    m_picture = std::move(picture);
    m_pictureSize = m_picture ? TRect { 0, 0, width, height } : TRect {};
    if (!m_picture)
        return;
    // The picture as the tile of a fill whose origin is the window's: a fill
    // of any rectangles with it is a copy of the picture there, in one
    // request without a clip for the server to build.
    XGCValues values {};
    values.graphics_exposures = False;
    values.fill_style = FillTiled;
    values.tile = m_picture.get();
    values.ts_x_origin = 0;
    values.ts_y_origin = 0;
    m_tileGc = X11Gc(m_target.dpy,
        XCreateGC(m_target.dpy, m_target.window,
            GCGraphicsExposures | GCFillStyle | GCTile | GCTileStipXOrigin | GCTileStipYOrigin, &values));
}

bool X11ServerFrames::takePicture(const Surface& picture)
{
    dropPicture();
    if (picture.isEmpty())
        return false;
    X11Pixmap pixmap = m_target.makePixmap(picture.width(), picture.height());
    if (!pixmap)
        return false;
    X11ErrorTrap trap;
    if (X11Image image = m_target.describe(picture))
        XPutImage(m_target.dpy, pixmap.get(), m_target.gc, image.get(), 0, 0, 0, 0, unsigned(picture.width()),
            unsigned(picture.height()));
    if (trap.failed())
        return false;
    keep(std::move(pixmap), picture.width(), picture.height());
    return true;
}

bool X11ServerFrames::takeTiledPicture(const Surface& tile, int32_t width, int32_t height)
{
    dropPicture();
    if (width <= 0 || height <= 0)
        return false;
    X11Pixmap pixmap = m_target.makePixmap(width, height);
    if (!pixmap)
        return false;
    X11ErrorTrap trap;
    Display* dpy = m_target.dpy;
    const Drawable to = pixmap.get();
    if (tile.isEmpty()) {
        XGCValues values {};
        values.graphics_exposures = False;
        values.foreground = m_target.depth == 32 ? OpaqueWhite : (OpaqueWhite & 0xFFFFFFu);
        X11Gc white(dpy, XCreateGC(dpy, to, GCGraphicsExposures | GCForeground, &values));
        XFillRectangle(dpy, to, white.get(), 0, 0, unsigned(width), unsigned(height));
    } else if (X11Image image = m_target.describe(tile)) {
        // The tile once, then what is made so far copied beside itself, and
        // then below itself: a few plain copies on the server, where a
        // tiled fill of a tile one pixel wide goes pixel by pixel.
        const int32_t tileWidth = std::min(tile.width(), width);
        const int32_t tileHeight = std::min(tile.height(), height);
        XPutImage(dpy, to, m_target.gc, image.get(), 0, 0, 0, 0, unsigned(tileWidth), unsigned(tileHeight));
        for (int32_t made = tileWidth; made < width; made *= 2)
            XCopyArea(
                dpy, to, to, m_target.gc, 0, 0, unsigned(std::min(made, width - made)), unsigned(tileHeight), made, 0);
        for (int32_t made = tileHeight; made < height; made *= 2)
            XCopyArea(
                dpy, to, to, m_target.gc, 0, 0, unsigned(width), unsigned(std::min(made, height - made)), 0, made);
    }
    if (trap.failed())
        return false;
    keep(std::move(pixmap), width, height);
    return true;
}

bool X11ServerFrames::takeDrawable(Drawable drawable, const TRect& part)
{
    dropPicture();
    const int32_t width = part.width();
    const int32_t height = part.height();
    if (width <= 0 || height <= 0)
        return false;
    X11ErrorTrap trap;
    Window root;
    int x, y;
    unsigned w, h, border, depth;
    const bool sameDepth = XGetGeometry(m_target.dpy, drawable, &root, &x, &y, &w, &h, &border, &depth)
        && !trap.failed() && int(depth) == m_target.depth;
    X11Pixmap pixmap = sameDepth ? m_target.makePixmap(width, height) : X11Pixmap();
    if (!pixmap)
        return false;
    // Through every window on the root, as the screen shows it.
    XGCValues values {};
    values.subwindow_mode = IncludeInferiors;
    values.graphics_exposures = False;
    X11Gc copy(m_target.dpy, XCreateGC(m_target.dpy, pixmap.get(), GCSubwindowMode | GCGraphicsExposures, &values));
    XCopyArea(
        m_target.dpy, drawable, pixmap.get(), copy.get(), part.Left, part.Top, unsigned(width), unsigned(height), 0, 0);
    copy.reset();
    // The copy is complete on the server once the trap has synced.
    if (trap.failed())
        return false;
    keep(std::move(pixmap), width, height);
    return true;
}

void X11ServerFrames::fitPictureTo(int32_t width, int32_t height)
{
    forgetLastFrame();
    X11Pixmap fitted = width > 0 && height > 0 ? m_target.makePixmap(width, height) : X11Pixmap();
    if (fitted) {
        X11ErrorTrap trap;
        XFillRectangle(m_target.dpy, fitted.get(), m_target.gc, 0, 0, unsigned(width), unsigned(height));
        // Parts of the old picture beyond the new one are not copied.
        XCopyArea(
            m_target.dpy, m_picture.get(), fitted.get(), m_target.gc, 0, 0, unsigned(width), unsigned(height), 0, 0);
        if (trap.failed())
            fitted = X11Pixmap();
    }
    keep(std::move(fitted), width, height);
}

void X11ServerFrames::paintBlack(const TRect& rect)
{
    forgetLastFrame();
    m_target.fillBlack(std::span(&rect, 1));
}

void X11ServerFrames::present(const Frame& frame)
{
    const TRect window { 0, 0, std::min(frame.width, LargestX), std::min(frame.height, LargestX) };
    const bool sameShape = m_lastShown && frame.spotSize == m_lastSize && frame.width == m_lastWidth
        && frame.height == m_lastHeight && frame.spots.size() == m_lastSpots.size();
    if (sameShape && frame.spotSize > 0)
        presentChanges(frame, window);
    else
        presentWhole(frame);
    m_lastShown = true;
    m_lastSpots.assign(frame.spots.begin(), frame.spots.end());
    m_lastSize = frame.spotSize;
    m_lastWidth = frame.width;
    m_lastHeight = frame.height;
}

void X11ServerFrames::presentChanges(const Frame& frame, const TRect& window)
{
    m_changes.update(m_lastSpots, frame.spots, frame.spotSize, window);
    m_target.fillBlack(m_changes.uncovered());
    copyThrough(m_changes.covered());
}

// The rectangles copied from the picture, in one request; nothing beyond the
// picture is drawn, as a copy from beyond it draws nothing.
void X11ServerFrames::copyThrough(const std::vector<TRect>& rects)
{
    m_cut.clear();
    for (const TRect& r : rects)
        if (TRect c = r.intersected(m_pictureSize); !c.isEmpty())
            m_cut.push_back(c);
    m_target.fill(m_target.window, m_tileGc.get(), m_cut);
}

void X11ServerFrames::presentWhole(const Frame& frame)
{
    m_target.fillBlack(frame.black);
    if (frame.spotSize <= 0)
        return;
    if (frame.spotSize <= MaxKeptCircle) {
        keepCircle(frame.spotSize);
        for (TPoint corner : frame.spots)
            copyThroughKeptCircle(corner, frame.spotSize);
    } else {
        for (TPoint corner : frame.spots)
            copyThroughLargeCircle(corner, frame.spotSize, frame.width, frame.height);
    }
}

// The clip of the circle of this size, its top-left corner at the clip
// origin.
void X11ServerFrames::keepCircle(int32_t size)
{
    if (m_clipSize == size)
        return;
    CircleBands(0, 0, size, TRect { 0, 0, size, size }, m_bands);
    toX(m_bands, m_clip);
    XSetClipRectangles(m_target.dpy, m_copyGc.get(), 0, 0, m_clip.data(), int(m_clip.size()), YXBanded);
    m_clipSize = size;
}

void X11ServerFrames::copyThroughKeptCircle(TPoint corner, int32_t size)
{
    // A square that lies wholly outside a window of X's size shows nothing.
    if (corner.X <= -size || corner.Y <= -size || corner.X > LargestX || corner.Y > LargestX)
        return;
    XSetClipOrigin(m_target.dpy, m_copyGc.get(), corner.X, corner.Y);
    XCopyArea(m_target.dpy, m_picture.get(), m_target.window, m_copyGc.get(), corner.X, corner.Y, unsigned(size),
        unsigned(size), corner.X, corner.Y);
}

// A circle too large to keep: its rows that cross the window, cut to it.
void X11ServerFrames::copyThroughLargeCircle(TPoint corner, int32_t size, int32_t width, int32_t height)
{
    m_clipSize = -1;
    const int64_t left = corner.X, top = corner.Y;
    const int64_t firstRow = std::max<int64_t>(top, 0);
    const int64_t endRow = std::min<int64_t>(top + size, height);
    CircleBands(left, top, size, TRect { 0, 0, width, height }, m_bands);
    toX(m_bands, m_clip);
    if (m_clip.empty())
        return;
    XSetClipOrigin(m_target.dpy, m_copyGc.get(), 0, 0);
    XSetClipRectangles(m_target.dpy, m_copyGc.get(), 0, 0, m_clip.data(), int(m_clip.size()), YXBanded);
    const int64_t x0 = std::max<int64_t>(left, 0), x1 = std::min<int64_t>(left + size, width);
    XCopyArea(m_target.dpy, m_picture.get(), m_target.window, m_copyGc.get(), int(x0), int(firstRow), unsigned(x1 - x0),
        unsigned(endRow - firstRow), int(x0), int(firstRow));
}

} // namespace platform
