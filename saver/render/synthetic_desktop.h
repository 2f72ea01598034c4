#pragma once

#include "platform/raster/surface.h"

#include <cstdint>

// A made-up desktop to stand in for the screen when there is no display: a
// background, a few icons, two overlapping windows and a task bar, in
// proportion to the size asked for.
platform::Surface DrawSyntheticDesktop(int32_t width, int32_t height);
