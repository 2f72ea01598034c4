/*
 * Four pixel operations on surfaces of 32-bit pixels, each working row by row at the same
 * coordinates in both surfaces. The rectangle forms first intersect the rectangle with the surface
 * bounds and then fill or copy each row. The region forms walk the region through forEachRow, skip
 * rows outside the surface and clamp each span to its width.
 */
#include "platform/raster/blit.h"

#include <algorithm>
#include <cstring>

namespace platform {

void FillRect(Surface& target, const TRect& rect, uint32_t pixel)
{
    TRect r = rect.intersected(target.bounds());
    if (r.isEmpty())
        return;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::fill(target.row(y) + r.Left, target.row(y) + r.Right, pixel);
}

void FillRegion(Surface& target, const Region& region, uint32_t pixel)
{
    const int32_t width = target.width();
    const int32_t height = target.height();
    // A span from -5 to 10 on a row inside the surface fills pixels 0 to 9; spans lying wholly
    // outside the width are skipped.
    region.forEachRow([&](int32_t y, std::span<const Span> spans) {
        if (y < 0 || y >= height)
            return;
        uint32_t* row = target.row(y);
        for (Span s : spans) {
            int32_t left = std::max(s.Left, 0);
            int32_t right = std::min(s.Right, width);
            if (left < right)
                std::fill(row + left, row + right, pixel);
        }
    });
}

void CopyThroughRegion(Surface& target, const Surface& source, const Region& clip)
{
    // The smaller surface bounds the copy: with a target 800 wide and a source 640 wide, a span
    // from 600 to 700 copies only pixels 600 to 639.
    const int32_t width = std::min(target.width(), source.width());
    const int32_t height = std::min(target.height(), source.height());
    clip.forEachRow([&](int32_t y, std::span<const Span> spans) {
        if (y < 0 || y >= height)
            return;
        uint32_t* to = target.row(y);
        const uint32_t* from = source.row(y);
        for (Span s : spans) {
            int32_t left = std::max(s.Left, 0);
            int32_t right = std::min(s.Right, width);
            if (left < right)
                std::memcpy(to + left, from + left, size_t(right - left) * sizeof(uint32_t));
        }
    });
}

void CopyRect(Surface& target, const Surface& source, const TRect& rect)
{
    // Intersecting with both bounds keeps every memcpy within the rows of each surface.
    TRect r = rect.intersected(target.bounds()).intersected(source.bounds());
    if (r.isEmpty())
        return;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::memcpy(target.row(y) + r.Left, source.row(y) + r.Left, size_t(r.Right - r.Left) * sizeof(uint32_t));
}

} // namespace platform
