#include "saver/core/gradient.h"

#include "common/types.h"
#include "platform/raster/blit.h"
#include "platform/raster/surface.h"

#include <algorithm>
#include <cstring>

namespace {

uint32_t rgb(int32_t r, int32_t g, int32_t b) { return PackColour(uint8_t(r), uint8_t(g), uint8_t(b)); }

uint32_t columnColour(int32_t i, int32_t t)
{
    if (i <= 255)
        return rgb(255 - i, i, 0);
    if (i <= 509)
        return rgb(0, 255 - t, t);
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

void PaintGradient(platform::Surface& picture, int32_t pattern)
{
    if (pattern < 0 || pattern >= GradientPatternCount || picture.isEmpty())
        return;
    const int32_t w = picture.width();
    const int32_t h = picture.height();
    if (pattern != 3) {
        for (int32_t i = 0; int64_t(i) * GradientStripeWidth < h; ++i) {
            int32_t top = i * GradientStripeWidth;
            platform::FillRect(picture, { 0, top, w, top + GradientStripeWidth },
                platform::PixelFromColour(GradientStripeColour(pattern, i)));
        }
        return;
    }
    // Every column stripe covers the full height, so one row holds the whole
    // pattern and the others are copies of it.
    for (int32_t i = 0; int64_t(i) * GradientStripeWidth < w; ++i) {
        int32_t left = i * GradientStripeWidth;
        platform::FillRect(picture, { left, 0, left + GradientStripeWidth, 1 },
            platform::PixelFromColour(GradientStripeColour(pattern, i)));
    }
    for (int32_t y = 1; y < h; ++y)
        std::memcpy(picture.row(y), picture.row(0), size_t(w) * sizeof(uint32_t));
}
