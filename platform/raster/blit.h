#pragma once

#include "common/types.h"
#include "platform/raster/region.h"
#include "platform/raster/surface.h"

#include <cstddef>
#include <cstdint>

namespace platform {

// Sets n pixels to one value, two at a time: the black bands of a frame are
// many short runs, and a plain loop of 4-byte stores is their largest cost.
inline void FillPixels(uint32_t* p, size_t n, uint32_t value)
{
    const uint64_t pair = (uint64_t(value) << 32) | value;
    size_t i = 0;
    for (; i + 2 <= n; i += 2)
        __builtin_memcpy(p + i, &pair, sizeof pair);
    if (i < n)
        p[i] = value;
}

// All of these clip to the destination surface: parts outside it are left
// out, and no loop runs over pixels that the destination does not have.

// Fills the rectangle, left and top edges included, right and bottom excluded.
void FillRect(Surface& target, const TRect& rect, uint32_t pixel);

// Fills every pixel of the region.
void FillRegion(Surface& target, const Region& region, uint32_t pixel);

// Copies the source into the target through the clip region: source pixel
// (x, y) becomes target pixel (x, y), for every (x, y) in the region that both
// surfaces have. Pixels of the region that the source lacks are left alone.
void CopyThroughRegion(Surface& target, const Surface& source, const Region& clip);

// Copies the pixels of rect from the source to the same place in the target.
void CopyRect(Surface& target, const Surface& source, const TRect& rect);

} // namespace platform
