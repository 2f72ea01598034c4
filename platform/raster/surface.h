#pragma once

#include "common/types.h"
#include "platform/raster/pixel_memory.h"

#include <cstdint>
#include <vector>

namespace platform {

// Pixels are 0xFFRRGGBB, the layout of a 32-bit RGB image with an opaque top
// byte, so the window layer can hand a surface's rows to the display without
// converting them.
constexpr uint32_t OpaqueBlack = 0xFF000000u;
constexpr uint32_t OpaqueWhite = 0xFFFFFFFFu;

// Converts a packed colour (red in the lowest byte, as PackColour makes it)
// into a pixel.
constexpr uint32_t PixelFromColour(uint32_t colour)
{
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// The inverse of PixelFromColour; the top byte is dropped.
constexpr uint32_t ColourFromPixel(uint32_t pixel)
{
    return ((pixel >> 16) & 0xFFu) | (pixel & 0xFF00u) | ((pixel & 0xFFu) << 16);
}

// The largest image, in pixels, that a surface may hold: 2^26 pixels, 256 MiB.
// It covers an 8K screen (7680 x 4320 is about 2^25) with room to spare, and
// keeps a hostile picture file from asking for more memory than that.
constexpr int64_t MaxSurfacePixels = int64_t(1) << 26;

// Whether a surface of this size may be made: both sides 0 or more, and at
// most MaxSurfacePixels pixels.
bool SurfaceSizeAllowed(int64_t width, int64_t height);

// A rectangle of 32-bit pixels, rows top to bottom, each row `width` pixels
// with no padding between rows. A side of 0 gives a surface without pixels.
// Copying is explicit (clone) because a screen-size surface is tens of MiB.
class Surface {
public:
    Surface() = default;
    // Throws std::length_error when SurfaceSizeAllowed says no.
    Surface(int32_t width, int32_t height, uint32_t fill = OpaqueBlack);

    Surface(const Surface&) = delete;
    Surface& operator=(const Surface&) = delete;
    Surface(Surface&&) noexcept = default;
    Surface& operator=(Surface&&) noexcept = default;

    Surface clone() const;

    // A surface whose pixels hold whatever the memory held, for a caller that
    // writes every one of them before anything reads it. Throws as the
    // constructor does.
    static Surface unfilled(int32_t width, int32_t height);

    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }
    bool isEmpty() const { return m_width == 0 || m_height == 0; }
    TRect bounds() const { return { 0, 0, m_width, m_height }; }

    // Bytes from one row to the next.
    int64_t strideBytes() const { return int64_t(m_width) * 4; }

    uint32_t* row(int32_t y) { return m_pixels.data() + int64_t(y) * m_width; }
    const uint32_t* row(int32_t y) const { return m_pixels.data() + int64_t(y) * m_width; }
    uint32_t* data() { return m_pixels.data(); }
    const uint32_t* data() const { return m_pixels.data(); }

    // Unchecked: (x, y) must lie inside the surface.
    uint32_t pixel(int32_t x, int32_t y) const { return row(y)[x]; }
    void setPixel(int32_t x, int32_t y, uint32_t value) { row(y)[x] = value; }

    void fill(uint32_t value);

private:
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::vector<uint32_t, PixelAllocator<uint32_t>> m_pixels;
};

} // namespace platform
