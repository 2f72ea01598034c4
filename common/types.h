#pragma once

#include <cstdint>

// A point in pixels. Positions may lie outside a window, so both axes are signed.
struct TPoint {
    int32_t X = 0;
    int32_t Y = 0;

    friend bool operator==(const TPoint&, const TPoint&) = default;
};

// A rectangle in pixels; Right and Bottom are excluded.
struct TRect {
    int32_t Left = 0;
    int32_t Top = 0;
    int32_t Right = 0;
    int32_t Bottom = 0;

    constexpr int32_t width() const { return Right - Left; }
    constexpr int32_t height() const { return Bottom - Top; }
    constexpr bool isEmpty() const { return Right <= Left || Bottom <= Top; }

    // What both cover; where that is nothing, the empty rectangle at 0,0, so
    // that no caller ever sees a negative width or height.
    constexpr TRect intersected(const TRect& other) const
    {
        const TRect both { Left > other.Left ? Left : other.Left, Top > other.Top ? Top : other.Top,
            Right < other.Right ? Right : other.Right, Bottom < other.Bottom ? Bottom : other.Bottom };
        return both.isEmpty() ? TRect {} : both;
    }

    friend bool operator==(const TRect&, const TRect&) = default;
};

// Colours pack as R + 256 * G + 65536 * B, red in the lowest byte.
constexpr uint32_t PackColour(uint8_t r, uint8_t g, uint8_t b)
{
    return uint32_t(r) | (uint32_t(g) << 8) | (uint32_t(b) << 16);
}
