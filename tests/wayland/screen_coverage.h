#pragma once

#include "platform/raster/surface.h"

#include <cstdint>

// A screenshot's pixels by colour: the saver's black, the desktop's colour,
// and all others (the spots, a box).
struct ScreenCoverage {
    int64_t black = 0;
    int64_t desktop = 0;
    int64_t other = 0;
};

inline ScreenCoverage CoverageOf(const platform::Surface& shot, uint32_t desktop)
{
    ScreenCoverage seen;
    for (int32_t y = 0; y < shot.height(); ++y)
        for (int32_t x = 0; x < shot.width(); ++x) {
            const uint32_t pixel = shot.pixel(x, y);
            seen.black += pixel == platform::OpaqueBlack;
            seen.desktop += pixel == desktop;
            seen.other += pixel != desktop && pixel != platform::OpaqueBlack;
        }
    return seen;
}
