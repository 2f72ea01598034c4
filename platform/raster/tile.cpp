#include "platform/raster/tile.h"

#include <algorithm>
#include <cstring>

namespace platform {

void FillWithTile(Surface& target, const Surface& tile)
{
    if (tile.isEmpty() || target.isEmpty())
        return;
    const int32_t width = target.width();
    const int32_t tileWidth = tile.width();
    // The first row of each of the tile's rows is made once, the rest of the
    // picture copies whole rows: one pass over the memory.
    const int32_t madeRows = std::min(target.height(), tile.height());
    for (int32_t y = 0; y < madeRows; ++y) {
        uint32_t* to = target.row(y);
        const uint32_t* from = tile.row(y);
        if (tileWidth == 1) {
            std::fill(to, to + width, from[0]);
            continue;
        }
        for (int32_t x = 0; x < width; x += tileWidth)
            std::memcpy(to + x, from, size_t(std::min(tileWidth, width - x)) * sizeof(uint32_t));
    }
    for (int32_t y = madeRows; y < target.height(); ++y)
        std::memcpy(target.row(y), target.row(y % madeRows), size_t(width) * sizeof(uint32_t));
}

Surface TiledSurface(const Surface& tile, int32_t width, int32_t height)
{
    if (tile.isEmpty())
        return Surface(width, height, OpaqueWhite);
    Surface picture = Surface::unfilled(width, height);
    FillWithTile(picture, tile);
    return picture;
}

} // namespace platform
