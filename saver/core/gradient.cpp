/*
 * Maps a pattern and stripe number to a packed colour and builds one repeating line of two-pixel
 * stripes from those colours; GradientPicture and PaintGradient tile that line over a picture.
 * Pattern 3's line is a row, the others' a column.
 */
#include "saver/core/gradient.h"

#include "common/types.h"
#include "platform/raster/tile.h"

#include <algorithm>

namespace {

uint32_t rgb(int32_t r, int32_t g, int32_t b) { return PackColour(uint8_t(r), uint8_t(g), uint8_t(b)); }

// Pattern 3 walks through several legs: i picks the leg and t (i modulo 255 after stripe 255) the
// step within it, so i=300 gives t=45 and rgb(0, 210, 45).
uint32_t columnColour(int32_t i, int32_t t)
{
    if (i <= 255)
        return rgb(255 - i, i, 0);
    if (i <= 509)
        return rgb(0, 255 - t, t);
    // At 510, 765 and 1020, t is 0, so the formula of the leg just finished would restart at its
    // first colour; these stripes get that leg's end colour instead.
    if (i == 510)
        return rgb(0, 0, 255);
    if (i <= 764)
        return rgb(t, 0, 255 - t);
    if (i == 765)
        return rgb(255, 0, 0);
    if (i <= 1019)
        return rgb(255 - t, t, 0);
    if (i == 1020)
        return rgb(0, 255, 0);
    return rgb(0, 255 - t, t);
}

} // namespace

uint32_t GradientStripeColour(int32_t pattern, int32_t i)
{
    if (i < 0)
        return 0;
    // On the first run the stripe number itself is the step; afterwards the
    // step counts from 0 again every 255 stripes.
    const bool firstRun = i <= 255;
    const int32_t t = firstRun ? i : i % 255;
    switch (pattern) {
    case 0:
        return firstRun ? rgb(i, 0, 255 - i) : rgb(255 - t, 0, t);
    case 1:
        return firstRun ? rgb(255 - i, 0, i) : rgb(t, 0, 255 - t);
    case 2:
        return firstRun ? rgb(i, 255 - i, 0) : rgb(255 - t, t, 0);
    case 3:
        return columnColour(i, t);
    case 4:
        return firstRun ? rgb(0, i, 255 - i) : rgb(0, 255 - t, t);
    default:
        return 0;
    }
}

platform::Surface GradientTile(int32_t pattern, int32_t width, int32_t height)
{
    if (pattern < 0 || pattern >= GradientPatternCount || width <= 0 || height <= 0)
        return {};
    const bool columns = pattern == 3;
    const int32_t length = columns ? width : height;
    platform::Surface tile(columns ? length : 1, columns ? 1 : length);
    uint32_t* line = tile.data();
    // The product is taken in 64 bits so i * 2 cannot overflow. Stripe i fills pixels 2i and 2i+1,
    // cut at length, so a length of 5 gives stripes 0, 1 and 2, with stripe 2 one pixel wide.
    for (int32_t i = 0; int64_t(i) * GradientStripeWidth < length; ++i) {
        const uint32_t pixel = platform::PixelFromColour(GradientStripeColour(pattern, i));
        const int32_t first = i * GradientStripeWidth;
        std::fill(line + first, line + std::min(first + GradientStripeWidth, length), pixel);
    }
    return tile;
}

platform::Surface GradientPicture(int32_t pattern, int32_t width, int32_t height)
{
    return platform::TiledSurface(GradientTile(pattern, width, height), width, height);
}

void PaintGradient(platform::Surface& picture, int32_t pattern)
{
    platform::FillWithTile(picture, GradientTile(pattern, picture.width(), picture.height()));
}
