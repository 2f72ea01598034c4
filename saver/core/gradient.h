#pragma once

#include "platform/raster/surface.h"

#include <cstdint>

// The RGB pictures: five gradients of stripes 2 pixels wide. Patterns 0, 1, 2
// and 4 run down the picture in rows, pattern 3 across it in columns.
constexpr int32_t GradientPatternCount = 5;
constexpr int32_t GradientStripeWidth = 2;

// The colour of stripe `stripe` (0 or more) of `pattern` (0 ... 4), packed
// with red in the lowest byte. Row patterns go from their first colour to
// their second over stripes 0 ... 255, come back over 256 ... 509, and repeat
// that way back every 255 stripes; pattern 3 walks red, green, blue, red,
// green and then repeats green to blue. Other patterns or stripes give black.
uint32_t GradientStripeColour(int32_t pattern, int32_t stripe);

// The pattern of a picture of this size as the one line that repeats over it
// (see platform/raster/tile.h): for the row patterns a column of `height`
// pixels, for pattern 3 a row of `width` pixels, pixel n of it the colour of
// stripe n / 2, so that a last stripe that would reach past an odd height (or
// width) is cut off. Patterns outside 0 ... 4 give an empty tile: nothing is
// painted, and a picture made from it is white.
platform::Surface GradientTile(int32_t pattern, int32_t width, int32_t height);

// The whole picture of this size, that line repeated over it.
platform::Surface GradientPicture(int32_t pattern, int32_t width, int32_t height);

// Paints the pattern over the whole picture; patterns outside 0 ... 4 paint
// nothing.
void PaintGradient(platform::Surface& picture, int32_t pattern);
