#pragma once

#include "common/types.h"

#include <cstdint>
#include <vector>

namespace platform {

// Circles up to this size are worked out once for their size and then moved
// from spot to spot: a table of rows, a clip the server keeps. A larger one
// (only a hand-edited settings file gives one) is worked out for each frame,
// only for its rows inside the window, so a huge size costs no more than the
// window does; X's 16-bit sizes could not hold its bands relative to its
// corner either.
constexpr int32_t MaxKeptCircle = 8192;

// The circle inscribed in the square (left, top) to (left + size, top + size),
// pixel for pixel as EllipseRow gives it, cut to `limit`: one rectangle for
// each run of rows with the same extent, in row order. The rectangles do not
// overlap. `out` is cleared first; its buffer is kept, so a caller that reuses
// it stops allocating once it has grown.
void CircleBands(int64_t left, int64_t top, int64_t size, const TRect& limit, std::vector<TRect>& out);

} // namespace platform
