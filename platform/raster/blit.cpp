#include "platform/raster/blit.h"

#include <algorithm>
#include <cstring>

namespace platform {

namespace {

TRect intersect(const TRect& a, const TRect& b)
{
    return { std::max(a.Left, b.Left), std::max(a.Top, b.Top), std::min(a.Right, b.Right),
        std::min(a.Bottom, b.Bottom) };
}

} // namespace

void FillRect(Surface& target, const TRect& rect, uint32_t pixel)
{
    TRect r = intersect(rect, target.bounds());
    if (r.isEmpty())
        return;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::fill(target.row(y) + r.Left, target.row(y) + r.Right, pixel);
}

void FillRegion(Surface& target, const Region& region, uint32_t pixel)
{
    int32_t top = std::max(region.top(), 0);
    int32_t bottom = std::min(region.bottom(), target.height());
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* row = target.row(y);
        for (Span s : region.rowSpans(y)) {
            int32_t left = std::max(s.Left, 0);
            int32_t right = std::min(s.Right, target.width());
            if (left < right)
                std::fill(row + left, row + right, pixel);
        }
    }
}

void CopyThroughRegion(Surface& target, const Surface& source, const Region& clip)
{
    int32_t width = std::min(target.width(), source.width());
    int32_t top = std::max(clip.top(), 0);
    int32_t bottom = std::min({ clip.bottom(), target.height(), source.height() });
    for (int32_t y = top; y < bottom; ++y) {
        uint32_t* to = target.row(y);
        const uint32_t* from = source.row(y);
        for (Span s : clip.rowSpans(y)) {
            int32_t left = std::max(s.Left, 0);
            int32_t right = std::min(s.Right, width);
            if (left < right)
                std::memcpy(to + left, from + left, size_t(right - left) * sizeof(uint32_t));
        }
    }
}

void CopyRect(Surface& target, const Surface& source, const TRect& rect)
{
    TRect r = intersect(intersect(rect, target.bounds()), source.bounds());
    if (r.isEmpty())
        return;
    for (int32_t y = r.Top; y < r.Bottom; ++y)
        std::memcpy(target.row(y) + r.Left, source.row(y) + r.Left, size_t(r.Right - r.Left) * sizeof(uint32_t));
}

} // namespace platform
