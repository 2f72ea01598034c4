/*
 * Checks the Surface drawing calls: clipped rectangle fills, copies and fills through a Region,
 * tiling, and how Surface copies and moves. Each test builds surfaces whose pixels are known, runs
 * one call, then compares every pixel with a rule worked out from the inputs, so a stray write
 * fails at a named coordinate. The numbered helper gives each pixel its own value, so a pixel
 * copied from the wrong place shows up.
 */
#include "platform/raster/blit.h"
#include "platform/raster/tile.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr uint32_t Red = 0xFFFF0000;

// Each pixel gets the top byte set and y * 1000 + x below it, so pixels differ while the width
// stays under 1000; pixel (3, 2) becomes 0xFF000000 | 2003.
Surface numbered(int32_t w, int32_t h)
{
    Surface s(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            s.setPixel(x, y, 0xFF000000u | uint32_t(y * 1000 + x));
    return s;
}

TEST(FillRect, ClipsToTheSurfaceForAnyCoordinates)
{
    // The cases cover a rectangle fully inside, one starting at negative coordinates, the full
    // int32 range, one much larger than the surface, an inverted one (Right 2 below Left 5) and
    // one whose Left lies far past the surface.
    const TRect cases[] = { { 2, 3, 5, 7 }, { -10, -10, 3, 2 }, { INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX },
        { 7, 5, 100000, 100000 }, { 5, 5, 2, 9 }, { INT32_MAX - 1, 0, INT32_MAX, 5 } };
    for (const TRect& r : cases) {
        SCOPED_TRACE(testing::Message() << r.Left << "," << r.Top << "," << r.Right << "," << r.Bottom);
        Surface s(8, 6);
        FillRect(s, r, Red);
        // The expected pixel set is membership in the half-open rectangle, tested straight on the
        // int32 bounds. An inverted rectangle therefore expects nothing painted, because x >= 5 &&
        // x < 2 never holds.
        for (int32_t y = 0; y < 6; ++y)
            for (int32_t x = 0; x < 8; ++x)
                ASSERT_EQ(s.pixel(x, y) == Red, x >= r.Left && x < r.Right && y >= r.Top && y < r.Bottom);
    }
}

TEST(CopyThroughRegion, CopiesThePixelsOfTheRegionInPlace)
{
    Surface source = numbered(40, 30);
    Surface target(32, 40);
    Region clip;
    // The ellipse's box starts left of the target (-6) and reaches row 50, past the source's 30
    // rows, so both the cut to the target and the stop at the source's height are exercised.
    clip.setEllipse(-6, 10, 34, 50, target.bounds());
    Region square;
    square.setRectangle(20, 0, 25, 5, target.bounds());
    // The square covers rows 0 to 4, above the ellipse's box, which starts at row 10, so the clip
    // has two separate parts.
    clip.unite(square);
    CopyThroughRegion(target, source, clip);
    for (int32_t y = 0; y < target.height(); ++y)
        for (int32_t x = 0; x < target.width(); ++x) {
            // Rows 30 and below have no source pixels and stay as they were.
            bool copied = clip.contains(x, y) && y < source.height();
            // Pixels outside the copy must keep the colour a new Surface(w, h) starts with, which
            // is OpaqueBlack here.
            ASSERT_EQ(target.pixel(x, y), copied ? source.pixel(x, y) : OpaqueBlack) << x << "," << y;
        }
}

TEST(FillRegion, PaintsOnlyTheRegion)
{
    Surface s = numbered(20, 20);
    // The clone is kept to compare against, so every pixel outside the region must come out
    // unchanged.
    Surface before = s.clone();
    Region r;
    // The ellipse's box starts at -4, so the region is already cut at the top and left edges.
    r.setEllipse(-4, -4, 12, 12, s.bounds());
    FillRegion(s, r, Red);
    for (int32_t y = 0; y < 20; ++y)
        for (int32_t x = 0; x < 20; ++x)
            ASSERT_EQ(s.pixel(x, y), r.contains(x, y) ? Red : before.pixel(x, y));
}

TEST(FillRegion, ARegionMadeForALargerSurfaceIsCut)
{
    Surface small(10, 10);
    Region r;
    // The region is limited to 100 by 100, larger than the surface, so FillRegion must cut it down
    // to 10 by 10 itself.
    r.setRectangle(0, 0, 100, 100, { 0, 0, 100, 100 });
    FillRegion(small, r, Red);
    EXPECT_EQ(small.pixel(9, 9), Red);
}

TEST(Surface, MovesAndClonesWithoutSharing)
{
    Surface a(3, 2, Red);
    // The clone must own its pixels: writing to b leaves a as it was.
    Surface b = a.clone();
    b.setPixel(0, 0, OpaqueBlack);
    EXPECT_EQ(a.pixel(0, 0), Red);
    Surface c = std::move(a);
    EXPECT_EQ(c.width(), 3);
    // PixelFromColour swaps the lowest and third bytes and sets the top byte to FF;
    // ColourFromPixel reverses this and clears the top byte: 0x00332211 becomes 0xFF112233.
    EXPECT_EQ(PixelFromColour(0x00332211), 0xFF112233u);
    EXPECT_EQ(ColourFromPixel(0xFF112233), 0x00332211u);
    // 16384 by 4097 pixels, one row more than 2^14 by 2^12, must throw std::length_error.
    EXPECT_THROW(Surface(1 << 14, (1 << 12) + 1), std::length_error);
}

} // namespace

namespace {

// A tile of any shape repeats from the top-left corner, cut at the edges;
// the lines of the gradients (one column, one row) are the shapes in use.
TEST(FillWithTile, RepeatsTheTileFromTheCorner)
{
    // The shapes are a single pixel, one column, one row, a 3 by 2 tile that does not divide 8 by
    // 5, and a 9 by 7 tile larger than the target, of which only the top-left part shows.
    const TPoint tiles[] = { { 1, 1 }, { 1, 4 }, { 5, 1 }, { 3, 2 }, { 9, 7 } };
    for (TPoint t : tiles) {
        SCOPED_TRACE(testing::Message() << "tile " << t.X << "x" << t.Y);
        const Surface tile = numbered(t.X, t.Y);
        const Surface made = TiledSurface(tile, 8, 5);
        for (int32_t y = 0; y < 5; ++y)
            for (int32_t x = 0; x < 8; ++x)
                ASSERT_EQ(made.pixel(x, y), tile.pixel(x % t.X, y % t.Y)) << x << "," << y;
    }
    // An empty tile gives a tiled surface filled with OpaqueWhite, while FillWithTile with an
    // empty tile leaves its target untouched.
    EXPECT_EQ(TiledSurface(Surface(), 4, 3).pixel(3, 2), OpaqueWhite);
    Surface untouched(4, 3, Red);
    FillWithTile(untouched, Surface());
    EXPECT_EQ(untouched.pixel(3, 2), Red);
}

} // namespace
