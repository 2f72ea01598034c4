// The circle through which a Win32 frame copies the picture is made of our
// own rectangles, so that it holds exactly the pixels of the raster's circle
// (GDI's own elliptic regions round differently).

#include "platform/raster/circle_bands.h"
#include "platform/raster/region.h"
#include "platform/win32/gdi_picture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

struct CircleCase {
    int32_t size;
    int32_t left;
    int32_t top;
};

// Both ways a frame's clip is made, the circle kept and moved from spot to
// spot and the one made from its rows, hold the raster circle's pixels. The
// cases change size and move one size about, as frames do.
TEST(GdiCircleRegion, HoldsThePixelsOfTheRasterCircleCutToTheWindow)
{
    const TRect window { 0, 0, 320, 200 };
    const CircleCase cases[] = {
        { 1, 10, 10 },
        { 2, 10, 10 },
        { 3, 10, 10 },
        { 4, 5, 6 },
        { 5, 5, 6 },
        { 20, 40, 30 },
        { 99, 100, 50 },
        { 100, 100, 50 },
        { 101, 100, 50 },
        { 180, 60, 10 },
        // Cut by the window's edges.
        { 100, -37, -12 },
        { 100, 260, 150 },
        { 300, -50, -50 },
    };
    std::vector<TRect> rects;
    std::vector<char> scratch;
    win32::SpotClip clip;
    HDC dc = ::CreateCompatibleDC(nullptr);
    HBITMAP bitmap = ::CreateCompatibleBitmap(dc, window.width(), window.height());
    ::SelectObject(dc, bitmap);
    HRGN selected = ::CreateRectRgn(0, 0, 0, 0);
    for (const CircleCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "size " << c.size << " at " << c.left << "," << c.top);
        platform::Region expected;
        expected.setEllipse(c.left, c.top, c.left + c.size, c.top + c.size, window);
        platform::CircleBands(c.left, c.top, c.size, window, rects);
        win32::GdiRegion region = win32::RegionFromRects(rects, scratch);
        ASSERT_EQ(region == nullptr, expected.isEmpty());
        long wrong = 0;
        for (int32_t y = window.Top - 2; y < window.Bottom + 2; ++y)
            for (int32_t x = window.Left - 2; x < window.Right + 2; ++x)
                wrong += (region && ::PtInRegion(region.get(), x, y)) != expected.contains(x, y);
        EXPECT_EQ(wrong, 0) << "made from its rows";

        RECT box {};
        ASSERT_EQ(clip.select(dc, TPoint { c.left, c.top }, c.size, window, box), !expected.isEmpty());
        if (expected.isEmpty())
            continue;
        ASSERT_EQ(::GetClipRgn(dc, selected), 1);
        long wrongClipped = 0;
        for (int32_t y = window.Top; y < window.Bottom; ++y)
            for (int32_t x = window.Left; x < window.Right; ++x) {
                const bool inBox = x >= box.left && x < box.right && y >= box.top && y < box.bottom;
                wrongClipped += (inBox && ::PtInRegion(selected, x, y)) != expected.contains(x, y);
            }
        EXPECT_EQ(wrongClipped, 0) << "kept and moved";
    }
    ::DeleteObject(selected);
    ::DeleteDC(dc);
    ::DeleteObject(bitmap);
}

TEST(GdiCircleRegion, NoneForACircleOutsideTheWindow)
{
    std::vector<TRect> rects;
    platform::CircleBands(400, 10, 100, TRect { 0, 0, 320, 200 }, rects);
    EXPECT_TRUE(rects.empty());
    std::vector<char> scratch;
    EXPECT_EQ(win32::RegionFromRects(rects, scratch), nullptr);
}

} // namespace
