#pragma once

#include <cstdint>

namespace platform {
class Surface;
}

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

// Paints the pattern over the whole picture, stripe after stripe; a last
// stripe that would reach past an odd height (or width) is cut off. Patterns
// outside 0 ... 4 paint nothing.
void PaintGradient(platform::Surface& picture, int32_t pattern);
