#pragma once

#include "common/types.h"
#include "platform/raster/region.h"

#include <cstdint>
#include <span>
#include <utility>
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
// sorted by columns, and none overlap. It is worked out row by row from the
// circle's rows, which are kept for its size, over the rows that the circles
// cross; the buffers are kept between frames, so that once they have grown a
// frame allocates nothing.
class SpotChanges {
public:
    // The circles of `size` at the squares' corners, both lists cut to `window`.
    void update(std::span<const TPoint> last, std::span<const TPoint> now, int32_t size, const TRect& window);

    const std::vector<TRect>& uncovered() const { return m_uncovered; }
    const std::vector<TRect>& covered() const { return m_covered; }

private:
    // Row y of the circles at these corners, cut to the window, as sorted
    // disjoint spans in `out`; returns how many.
    size_t rowOf(std::span<const TPoint> corners, int32_t y, const TRect& window, std::vector<Span>& out);
    RowExtent circleRow(int64_t dy) const;

    int32_t m_size = -1; // the size that m_circle holds the rows of
    std::vector<RowExtent> m_circle; // relative to the square's corner
    std::vector<Span> m_lastRow, m_nowRow, m_pieces, m_merged;
    std::vector<std::pair<int32_t, int32_t>> m_rowRanges;
    std::vector<TRect> m_uncovered;
    std::vector<TRect> m_covered;
};

} // namespace platform
