#include "platform/win32/gdi_picture.h"

#include "platform/raster/region.h"
#include "platform/win32/native_window.h"

#include <algorithm>
#include <cstdint>

namespace win32 {

std::unique_ptr<HeldPicture> HeldPicture::Create(int32_t width, int32_t height)
{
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
    picture->m_bitmap = ::CreateDIBSection(nullptr, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    picture->m_dc = ::CreateCompatibleDC(nullptr);
    if (!picture->m_bitmap || !picture->m_dc || !bits)
        return nullptr;
    picture->m_previous = ::SelectObject(picture->m_dc, picture->m_bitmap);
    picture->m_pixels = static_cast<uint32_t*>(bits);
    picture->m_width = width;
    picture->m_height = height;
    return picture;
}

std::unique_ptr<HeldPicture> HeldPicture::FromScreen()
{
    const TRect screen = VirtualScreen();
    std::unique_ptr<HeldPicture> picture = Create(screen.width(), screen.height());
    if (!picture)
        return nullptr;
    HDC screenDc = ::GetDC(nullptr);
    ::BitBlt(picture->dc(), 0, 0, screen.width(), screen.height(), screenDc, screen.Left, screen.Top,
        SRCCOPY | CAPTUREBLT);
    ::ReleaseDC(nullptr, screenDc);
    ::GdiFlush();
    return picture;
}

HeldPicture::~HeldPicture()
{
    if (m_dc && m_previous)
        ::SelectObject(m_dc, m_previous);
    if (m_dc)
        ::DeleteDC(m_dc);
    if (m_bitmap)
        ::DeleteObject(m_bitmap);
}

HRGN RegionFromRects(std::span<const RECT> rects, std::vector<char>& scratch)
{
    if (rects.empty())
        return nullptr;
    scratch.resize(sizeof(RGNDATAHEADER) + rects.size_bytes());
    auto* data = reinterpret_cast<RGNDATA*>(scratch.data());
    data->rdh.dwSize = sizeof(RGNDATAHEADER);
    data->rdh.iType = RDH_RECTANGLES;
    data->rdh.nCount = DWORD(rects.size());
    data->rdh.nRgnSize = DWORD(rects.size_bytes());
    RECT bounds = rects.front();
    for (const RECT& r : rects) {
        bounds.left = std::min(bounds.left, r.left);
        bounds.top = std::min(bounds.top, r.top);
        bounds.right = std::max(bounds.right, r.right);
        bounds.bottom = std::max(bounds.bottom, r.bottom);
    }
    data->rdh.rcBound = bounds;
    std::copy(rects.begin(), rects.end(), reinterpret_cast<RECT*>(data->Buffer));
    return ::ExtCreateRegion(nullptr, DWORD(scratch.size()), data);
}

void CircleRects(int64_t left, int64_t top, int64_t size, const TRect& limit, std::vector<RECT>& out)
{
    out.clear();
    const int64_t first = std::max<int64_t>(top, limit.Top);
    const int64_t end = std::min<int64_t>(top + size, limit.Bottom);
    for (int64_t y = first; y < end; ++y) {
        platform::RowExtent e = platform::EllipseRow(left, top, left + size, top + size, y);
        const LONG from = LONG(std::max<int64_t>(e.from, limit.Left));
        const LONG to = LONG(std::min<int64_t>(e.to, limit.Right));
        if (from >= to)
            continue;
        if (!out.empty() && out.back().bottom == y && out.back().left == from && out.back().right == to)
            ++out.back().bottom;
        else
            out.push_back({ from, LONG(y), to, LONG(y + 1) });
    }
}

SpotClip::~SpotClip()
{
    if (m_kept)
        ::DeleteObject(m_kept);
}

bool SpotClip::Select(HDC dc, TPoint corner, int32_t size, const TRect& window, RECT& box)
{
    if (size <= 0)
        return false;
    if (size > kMaxKeptCircle) {
        CircleRects(corner.X, corner.Y, size, window, m_rects);
        HRGN circle = RegionFromRects(m_rects, m_scratch);
        if (!circle)
            return false;
        ::GetRgnBox(circle, &box);
        ::SelectClipRgn(dc, circle);
        ::DeleteObject(circle);
        return true;
    }
    const auto end = [](int32_t from, int32_t size) { return LONG(std::min<int64_t>(int64_t(from) + size, INT32_MAX)); };
    const RECT square { corner.X, corner.Y, end(corner.X, size), end(corner.Y, size) };
    const RECT client { window.Left, window.Top, window.Right, window.Bottom };
    if (!::IntersectRect(&box, &square, &client))
        return false;
    if (m_keptSize != size) {
        if (m_kept)
            ::DeleteObject(m_kept);
        CircleRects(0, 0, size, TRect { 0, 0, size, size }, m_rects);
        m_kept = RegionFromRects(m_rects, m_scratch);
        m_keptSize = m_kept ? size : -1;
        m_keptAt = TPoint { 0, 0 };
        if (!m_kept)
            return false;
    }
    ::OffsetRgn(m_kept, corner.X - m_keptAt.X, corner.Y - m_keptAt.Y);
    m_keptAt = corner;
    // The device context takes a copy; the window's edges clip the rest.
    ::SelectClipRgn(dc, m_kept);
    return true;
}

} // namespace win32
