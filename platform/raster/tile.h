#pragma once

#include "platform/raster/surface.h"

#include <cstdint>

namespace platform {

// A picture that repeats one small picture, the tile, across and down from
// its top-left corner: pixel (x, y) is the tile's pixel (x mod tile width,
// y mod tile height). The gradients are one column or one row repeated, so a
// window system that can fill with a tile builds them where it keeps them,
// from a few kilobytes.

// Repeats the tile over the whole target; an empty tile leaves it as it was.
void FillWithTile(Surface& target, const Surface& tile);

// The tiled picture of this size; an empty tile gives a white one.
Surface TiledSurface(const Surface& tile, int32_t width, int32_t height);

} // namespace platform
