#pragma once

// GDI pieces of the saver's frames: the picture held in a memory device
// context, and regions made of our own rectangles.

#include "common/types.h"

#include <windows.h>

#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace win32 {

// A picture of 32-bit pixels (0xFFRRGGBB, rows top to bottom, no padding:
// the layout of platform::Surface) in a DIB section, selected into a memory
// device context to copy from.
class HeldPicture {
public:
    // nullptr when GDI cannot make a picture of this size.
    static std::unique_ptr<HeldPicture> Create(int32_t width, int32_t height);
    ~HeldPicture();
    HeldPicture(const HeldPicture&) = delete;
    HeldPicture& operator=(const HeldPicture&) = delete;

    // The virtual screen as it is now, with every window on it; nullptr when
    // GDI cannot make a picture of its size.
    static std::unique_ptr<HeldPicture> FromScreen();

    HDC dc() const { return m_dc; }
    uint32_t* pixels() const { return m_pixels; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

private:
    HeldPicture() = default;
    HDC m_dc = nullptr;
    HBITMAP m_bitmap = nullptr;
    HGDIOBJ m_previous = nullptr;
    uint32_t* m_pixels = nullptr;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

// A region holding these rectangles; nullptr when there are none. `scratch`
// holds the region's data on the way, kept by the caller so that a region
// made every frame allocates nothing once it has grown.
HRGN RegionFromRects(std::span<const RECT> rects, std::vector<char>& scratch);

// The circle inscribed in the square (left, top, left + size, top + size),
// pixel for pixel as platform::EllipseRow gives it, cut to `limit`: one
// rectangle for each run of rows with the same extent, in row order.
void CircleRects(int64_t left, int64_t top, int64_t size, const TRect& limit, std::vector<RECT>& out);

// The clip through which a spot's square is copied: its circle, cut to the
// window. The circle of one size is kept as a region and moved from spot to
// spot; it is made again only when the size changes. A circle larger than
// kMaxKeptCircle is made each time from its rows inside the window, so that
// a huge size from the settings file costs no more than the window does.
class SpotClip {
public:
    static constexpr int32_t kMaxKeptCircle = 8192;

    SpotClip() = default;
    ~SpotClip();
    SpotClip(const SpotClip&) = delete;
    SpotClip& operator=(const SpotClip&) = delete;

    // Makes the circle in the square of `size` at `corner` the device
    // context's clip and gives the part of the square inside `window`, or
    // false, with the clip unchanged, when none of the circle is inside.
    bool Select(HDC dc, TPoint corner, int32_t size, const TRect& window, RECT& box);

private:
    HRGN m_kept = nullptr;
    int32_t m_keptSize = -1;
    TPoint m_keptAt {};
    std::vector<RECT> m_rects;
    std::vector<char> m_scratch;
};

} // namespace win32
