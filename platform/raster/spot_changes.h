#pragma once

#include "common/types.h"
#include "platform/raster/region.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

// What a frame changes on a window that shows the last frame exactly: the
// pixels that the last frame's circles covered and this frame's do not (they
// turn black), and those that this frame's circles cover and the last
// frame's did not (they take the picture). Pixels under both already show
// the picture, and everything else is black already, so a spot that moves 2
// pixels changes two thin crescents instead of its square and its ring.
//
// Both are given as rectangles in bands, as X's YXBanded order has them:
// sorted by rows, a band's rectangles share their top and bottom and are
// sorted by columns, and none overlap. The regions are kept between frames,
// so that once they have grown a frame allocates nothing.
class SpotChanges {
public:
    // The circles of `size` at the squares' corners, both lists cut to `window`.
    void update(std::span<const TPoint> last, std::span<const TPoint> now, int32_t size, const TRect& window);

    const std::vector<TRect>& uncovered() const { return m_uncovered; }
    const std::vector<TRect>& covered() const { return m_covered; }

private:
    void circles(std::span<const TPoint> corners, int32_t size, const TRect& window, Region& out);

    Region m_last;
    Region m_now;
    Region m_circle;
    Region m_difference;
    std::vector<TRect> m_uncovered;
    std::vector<TRect> m_covered;
};

// The region as rectangles in bands (see above): rows with the same spans one
// after another become one band. `out` is cleared first.
void RegionBands(const Region& region, std::vector<TRect>& out);

} // namespace platform
