#include "saver/render/synthetic_desktop.h"

#include "platform/raster/blit.h"

#include <algorithm>

namespace {

using platform::FillRect;

// The product is formed in 64 bits before dividing, so it cannot overflow; part(640, 7, 10) is
// 448.
int32_t part(int32_t whole, int32_t numerator, int32_t denominator)
{
    return int32_t(int64_t(whole) * numerator / denominator);
}

// A window: frame, title bar with its buttons, and grey lines of "text".
void drawWindow(platform::Surface& s, TRect r, uint32_t title)
{
    const int32_t bar = std::max(8, r.height() / 10);
    // A one-pixel dark border just outside r; the window face drawn next covers its inside.
    FillRect(s, { r.Left - 1, r.Top - 1, r.Right + 1, r.Bottom + 1 }, 0xFF202020);
    FillRect(s, r, 0xFFF4F4F0);
    FillRect(s, { r.Left, r.Top, r.Right, r.Top + bar }, title);
    for (int32_t k = 1; k <= 3; ++k) {
        int32_t right = r.Right - k * (bar + 2);
        FillRect(s, { right + 2, r.Top + 2, right + bar, r.Top + bar - 2 }, 0xFFD8D8D8);
    }
    int32_t line = std::max(3, bar / 2);
    for (int32_t y = r.Top + bar + line; y + line < r.Bottom; y += 2 * line) {
        // Line lengths cycle through 50, 60, 70 and 80 percent of the window width as y / line
        // changes, less the two margins.
        int32_t length = r.width() * (5 + (y / line) % 4) / 10;
        FillRect(s, { r.Left + line, y, r.Left + line + length - 2 * line, y + line - 1 }, 0xFF9AA0A8);
    }
}

} // namespace

platform::Surface DrawSyntheticDesktop(int32_t width, int32_t height)
{
    platform::Surface s(width, height);
    // A background that darkens downwards, so each spot's place shows.
    for (int32_t y = 0; y < height; ++y) {
        // The shade falls from 0x60 at the top toward 0x20; halfway down it is 0x40, giving
        // 0xFF107090, and no channel passes 0xB0, so none spills into its neighbour.
        uint32_t shade = uint32_t(0x60 - part(0x40, y, height));
        FillRect(s, { 0, y, width, y + 1 }, 0xFF000000u | (shade / 4) << 16 | (shade + 0x30) << 8 | (shade + 0x50));
    }
    const int32_t icon = std::max(8, height / 14);
    for (int32_t k = 0; k < 5; ++k) {
        // Icons step by one and a half icon heights; at height 400 the icon is 28 and the tops are
        // 14, 56, 98, 140 and 182.
        int32_t top = icon / 2 + k * icon * 3 / 2;
        FillRect(s, { icon / 2, top, icon * 3 / 2, top + icon }, k % 2 ? 0xFFF0D060 : 0xFFE8E8E8);
    }
    drawWindow(s, { part(width, 2, 10), part(height, 1, 10), part(width, 7, 10), part(height, 6, 10) }, 0xFF1C4E9C);
    drawWindow(
        s, { part(width, 45, 100), part(height, 35, 100), part(width, 92, 100), part(height, 85, 100) }, 0xFF2F7D3A);
    const int32_t taskBar = std::max(10, height / 20);
    FillRect(s, { 0, height - taskBar, width, height }, 0xFFC0C0C0);
    FillRect(s, { 2, height - taskBar + 2, part(width, 1, 12), height - 2 }, 0xFF3A7A3A);
    return s;
}
