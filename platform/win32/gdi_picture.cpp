/*
 * Shows saver frames through GDI in one of two ways. On the server path a HeldPicture keeps the
 * picture as a 32-bit top-down DIB section selected into its own memory device context, and
 * presentHeld fills the black rectangles and blits the picture through each spot's circular clip
 * region from SpotClip. Otherwise, or when the held picture cannot be made, a software presenter
 * composes each frame on its canvas and send copies the changed rectangles to the window.
 * setPicture and setPictureFromScreen first empty both holders, so at most one of them holds a
 * picture.
 */
#include "platform/win32/gdi_picture.h"

#include "platform/raster/circle_bands.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/win32/native_window.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace win32 {

std::unique_ptr<HeldPicture> HeldPicture::create(int32_t width, int32_t height)
{
    // A zero or negative size gives no picture, which setPicture answers by taking the software
    // path.
    if (width <= 0 || height <= 0)
        return nullptr;
    BITMAPINFO info {};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height; // top-down, as a surface's rows are
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::unique_ptr<HeldPicture> picture(new HeldPicture);
    void* bits = nullptr;
    picture->m_bitmap.reset(::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0));
    picture->m_dc.reset(::CreateCompatibleDC(nullptr));
    if (!picture->m_bitmap || !picture->m_dc || !bits)
        return nullptr;
    picture->m_previous = ::SelectObject(picture->m_dc.get(), picture->m_bitmap.get());
    picture->m_pixels = static_cast<uint32_t*>(bits);
    picture->m_width = width;
    picture->m_height = height;
    return picture;
}

std::unique_ptr<HeldPicture> HeldPicture::fromScreen()
{
    // The virtual screen's Left and Top are the source offset of the copy, so its top-left corner
    // lands at the picture's (0, 0).
    const TRect screen = VirtualScreen();
    std::unique_ptr<HeldPicture> picture = create(screen.width(), screen.height());
    if (!picture)
        return nullptr;
    // CAPTUREBLT takes layered windows into the copy, and GdiFlush finishes the copy before the
    // pixels are read through the DIB section.
    const WindowDc screenDc(nullptr);
    ::BitBlt(picture->dc(), 0, 0, screen.width(), screen.height(), screenDc.get(), screen.Left, screen.Top,
        SRCCOPY | CAPTUREBLT);
    ::GdiFlush();
    return picture;
}

HeldPicture::~HeldPicture()
{
    // The bitmap goes back out of the device context before either is deleted.
    if (m_dc && m_previous)
        ::SelectObject(m_dc.get(), m_previous);
}

GdiRegion RegionFromRects(std::span<const TRect> rects, std::vector<char>& scratch)
{
    if (rects.empty())
        return nullptr;
    // Fills scratch with an RGNDATA block: the header, then one RECT per rectangle. Reusing
    // scratch spares an allocation on each call. Two rectangles (0,0,10,10) and (5,20,15,30) give
    // nCount 2, nRgnSize 32 and the bound (0,0,15,30).
    const size_t bytes = rects.size() * sizeof(RECT);
    scratch.resize(sizeof(RGNDATAHEADER) + bytes);
    auto* data = reinterpret_cast<RGNDATA*>(scratch.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = DWORD(rects.size());
    data->rdh.nRgnSize = DWORD(bytes);
    // The bound starts as the first rectangle, so the min and max below need no sentinel values.
    RECT bounds { rects.front().Left, rects.front().Top, rects.front().Right, rects.front().Bottom };
    auto* out = reinterpret_cast<RECT*>(data->Buffer);
    for (const TRect& r : rects) {
        bounds.left = std::min<LONG>(bounds.left, r.Left);
        bounds.top = std::min<LONG>(bounds.top, r.Top);
        bounds.right = std::max<LONG>(bounds.right, r.Right);
        bounds.bottom = std::max<LONG>(bounds.bottom, r.Bottom);
        *out++ = RECT { r.Left, r.Top, r.Right, r.Bottom };
    }
    data->rdh.rcBound = bounds;
    return GdiRegion(::ExtCreateRegion(nullptr, DWORD(scratch.size()), data));
}

bool SpotClip::select(HDC dc, TPoint corner, int32_t size, const TRect& window, RECT& box)
{
    // Clips dc to the circle whose square has its top-left at corner and sides of size, and
    // returns the drawn area in box. Circles larger than MaxKeptCircle are built anew at corner,
    // with the window as bound. Smaller ones reuse one region per size, moved from its last place
    // rather than rebuilt.
    if (size <= 0)
        return false;
    if (size > platform::MaxKeptCircle) {
        platform::CircleBands(corner.X, corner.Y, size, window, m_bands);
        GdiRegion circle = RegionFromRects(m_bands, m_scratch);
        if (!circle)
            return false;
        ::GetRgnBox(circle.get(), &box);
        ::SelectClipRgn(dc, circle.get());
        return true;
    }
    // Adds in 64 bits and caps at INT32_MAX, so 2147483000 plus 1000 gives 2147483647 instead of
    // overflowing.
    const auto end
        = [](int32_t from, int32_t size) { return LONG(std::min<int64_t>(int64_t(from) + size, INT32_MAX)); };
    const RECT square { corner.X, corner.Y, end(corner.X, size), end(corner.Y, size) };
    const RECT client { window.Left, window.Top, window.Right, window.Bottom };
    // A square wholly outside the window draws nothing, and false lets the caller skip the blit.
    if (!::IntersectRect(&box, &square, &client))
        return false;
    // A new size builds the kept region at the origin; on failure m_keptSize becomes -1, so the
    // next call builds it again.
    if (m_keptSize != size) {
        platform::CircleBands(0, 0, size, TRect { 0, 0, size, size }, m_bands);
        m_kept = RegionFromRects(m_bands, m_scratch);
        m_keptSize = m_kept ? size : -1;
        m_keptAt = TPoint { 0, 0 };
        if (!m_kept)
            return false;
    }
    ::OffsetRgn(m_kept.get(), corner.X - m_keptAt.X, corner.Y - m_keptAt.Y);
    // OffsetRgn moved the region relative to where it was last placed, so m_keptAt must follow:
    // kept at (10,10), a corner of (40,25) moves it by (30,15).
    m_keptAt = corner;
    // The device context takes a copy; the window's edges clip the rest.
    ::SelectClipRgn(dc, m_kept.get());
    return true;
}

GdiPresenter::GdiPresenter(HDC windowDc, platform::FramePath path)
    : m_windowDc(windowDc)
    , m_path(path)
{
}

void GdiPresenter::setPicture(platform::Surface picture)
{
    m_picture.reset();
    m_software.setPicture(platform::Surface());
    // Only the server path tries a held picture; on any other path, or when it fails, the surface
    // goes to the software presenter.
    if (m_path == platform::FramePath::Server)
        m_picture = HeldPicture::create(picture.width(), picture.height());
    if (m_picture) {
        // GDI's copy is the only one from now on.
        std::memcpy(m_picture->pixels(), picture.data(), size_t(picture.width()) * size_t(picture.height()) * 4);
        return;
    }
    m_software.setPicture(std::move(picture));
}

void GdiPresenter::setPictureFromScreen()
{
    m_picture.reset();
    m_software.setPicture(platform::Surface());
    if (m_path == platform::FramePath::Server)
        m_picture = HeldPicture::fromScreen();
    if (m_picture)
        return;
    // Without a held copy of the screen, a snapshot feeds the software path; with no snapshot it
    // gets an empty surface.
    std::unique_ptr<platform::Surface> shot = platform::SnapshotScreen();
    m_software.setPicture(shot ? std::move(*shot) : platform::Surface());
}

void GdiPresenter::paintBlack(const TRect& r)
{
    // Without a held picture the software canvas is blackened as well; the FillRect below runs in
    // both cases.
    if (!m_picture)
        m_software.paintBlack(r);
    RECT rect { r.Left, r.Top, r.Right, r.Bottom };
    ::FillRect(dc(), &rect, static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
}

void GdiPresenter::present(const platform::Frame& frame)
{
    if (m_picture) {
        presentHeld(frame);
        return;
    }
    m_software.present(frame);
    // The software presenter updates its canvas, and only the frame's changed rectangles are
    // copied out.
    send(frame.changed);
}

// Black over the rectangles as one region, then the picture through each
// spot's circle.
void GdiPresenter::presentHeld(const platform::Frame& frame)
{
    HDC target = dc();
    // With no black rectangles there is no region and the fill is skipped.
    if (GdiRegion region = RegionFromRects(frame.black, m_regionScratch))
        ::FillRgn(target, region.get(), static_cast<HBRUSH>(::GetStockObject(BLACK_BRUSH)));
    const TRect window { 0, 0, frame.width, frame.height };
    for (TPoint corner : frame.spots) {
        RECT box;
        // The blit copies the clipped box from the same coordinates of the held picture, so the
        // picture lines up with the window.
        if (m_spotClip.select(target, corner, frame.spotSize, window, box))
            ::BitBlt(target, box.left, box.top, box.right - box.left, box.bottom - box.top, m_picture->dc(), box.left,
                box.top, SRCCOPY);
    }
    ::SelectClipRgn(target, nullptr);
}

// The canvas's rectangles onto the window.
void GdiPresenter::send(std::span<const TRect> rects)
{
    const platform::Surface& canvas = m_software.canvas();
    if (canvas.isEmpty())
        return;
    for (const TRect& changed : rects) {
        // Each rectangle is clamped to the canvas: (-5, 10, 700, 20) on a canvas 640 wide becomes
        // (0, 10, 640, 20).
        const TRect r { std::max(changed.Left, 0), std::max(changed.Top, 0), std::min(changed.Right, canvas.width()),
            std::min(changed.Bottom, canvas.height()) };
        if (r.isEmpty())
            continue;
        // The rows of the rectangle as a picture of their own, so that its
        // first row is row 0 whichever way GDI counts.
        BITMAPINFO info {};
        info.bmiHeader.biSize = sizeof info.bmiHeader;
        // The full canvas width is the row stride GDI steps by, and the source x of r.Left picks
        // the rectangle's columns within it.
        info.bmiHeader.biWidth = canvas.width();
        info.bmiHeader.biHeight = -r.height();
        info.bmiHeader.biPlanes = 1;
        info.bmiHeader.biBitCount = 32;
        info.bmiHeader.biCompression = BI_RGB;
        ::StretchDIBits(dc(), r.Left, r.Top, r.width(), r.height(), r.Left, 0, r.width(), r.height(), canvas.row(r.Top),
            &info, DIB_RGB_COLORS, SRCCOPY);
    }
}

} // namespace win32
