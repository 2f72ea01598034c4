// The circle's row bands, which every way of drawing a frame clips with: they
// must hold exactly the raster circle's pixels, cut to the limit, each pixel
// once.

#include "platform/raster/circle_bands.h"
#include "platform/raster/region.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

TEST(CircleBands, HoldEachPixelOfTheRasterCircleOnceCutToTheLimit)
{
    // The coordinates are int64, so cases can place the circle far beyond int32 without wrapping.
    struct Case {
        int64_t left, top, size;
        TRect limit;
    };
    const TRect window { 0, 0, 160, 120 };
    // The cases cover sizes 1 and 2, an odd size, a circle limited to its own square, circles off
    // each edge, larger than the window, a very large one, one wholly to the right, zero and
    // negative sizes, and an empty limit.
    const Case cases[] = {
        { 10, 10, 1, window }, { 10, 10, 2, window }, { 5, 6, 5, window }, { 40, 30, 41, window },
        { 0, 0, 100, TRect { 0, 0, 100, 100 } }, // a kept circle: its own square
        { -37, -12, 100, window }, { 120, 90, 100, window }, { -50, -50, 300, window },
        { -50000, -50000, 100000, window }, { 400, 10, 100, window }, { 10, 10, 0, window }, { 10, 10, -3, window },
        { 10, 10, 50, TRect {} },
    };
    std::vector<TRect> bands;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.left << "," << c.top);
        // The bands vector is reused, so the counts below are right only if CircleBands leaves
        // just this case's bands in it.
        platform::CircleBands(c.left, c.top, c.size, c.limit, bands);
        platform::Region expected;
        expected.setEllipse(c.left, c.top, c.left + c.size, c.top + c.size, c.limit);
        // The count grid spans the window plus 2 pixels on each side, with indices shifted by 2.
        // The assertion below keeps each band inside the limit, and so inside the window, before
        // it is counted.
        std::vector<int> covered(size_t(window.width() + 4) * size_t(window.height() + 4));
        for (const TRect& b : bands) {
            ASSERT_FALSE(b.isEmpty());
            ASSERT_TRUE(b.Left >= c.limit.Left && b.Top >= c.limit.Top && b.Right <= c.limit.Right
                && b.Bottom <= c.limit.Bottom);
            for (int32_t y = b.Top; y < b.Bottom; ++y)
                for (int32_t x = b.Left; x < b.Right; ++x)
                    ++covered[size_t(y + 2) * size_t(window.width() + 4) + size_t(x + 2)];
        }
        // A pixel is wrong if its count is not 1 inside the expected region or not 0 outside it,
        // so bands that overlap (count 2) and gaps (count 0) both fail.
        long wrong = 0;
        for (int32_t y = -2; y < window.Bottom + 2; ++y)
            for (int32_t x = -2; x < window.Right + 2; ++x)
                wrong += covered[size_t(y + 2) * size_t(window.width() + 4) + size_t(x + 2)]
                    != (expected.contains(x, y) ? 1 : 0);
        EXPECT_EQ(wrong, 0);
        // Each band's Bottom must not pass the next band's Top, so no two bands share a row.
        for (size_t i = 1; i < bands.size(); ++i)
            EXPECT_LE(bands[i - 1].Bottom, bands[i].Top) << "in row order";
    }
}

} // namespace
