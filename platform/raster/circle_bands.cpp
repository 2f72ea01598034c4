/*
 * Each row of the circle's extent from EllipseRow is clamped to the limit and dropped when empty.
 * A row with the same extent as the band directly above it lengthens that band instead of starting
 * a new one.
 */
#include "platform/raster/circle_bands.h"

#include "platform/raster/region.h"

#include <algorithm>

namespace platform {

void CircleBands(int64_t left, int64_t top, int64_t size, const TRect& limit, std::vector<TRect>& out)
{
    out.clear();
    if (size <= 0)
        return;
    const int64_t first = std::max<int64_t>(top, limit.Top);
    const int64_t end = std::min<int64_t>(top + size, limit.Bottom);
    for (int64_t y = first; y < end; ++y) {
        const RowExtent e = EllipseRow(left, top, left + size, top + size, y);
        const auto from = int32_t(std::min<int64_t>(std::max<int64_t>(e.from, limit.Left), limit.Right));
        const auto to = int32_t(std::min<int64_t>(std::max<int64_t>(e.to, limit.Left), limit.Right));
        if (from >= to)
            continue;
        TRect* last = out.empty() ? nullptr : &out.back();
        // A band grows only when its bottom is this very row, so an empty row between equal
        // extents starts a new band.
        if (last && last->Bottom == y && last->Left == from && last->Right == to)
            ++last->Bottom;
        else
            out.push_back({ from, int32_t(y), to, int32_t(y + 1) });
    }
}

} // namespace platform
