/*
 * Tests the layout arithmetic behind screen capture: the bounding rectangle of all outputs, the
 * largest output scale, the mapping of a logical rectangle onto the canvas, the composition of
 * per-output pictures into one surface, and rectangle intersection. Each test builds OutputPlace
 * values with place() and hands them straight to these functions, with no compositor. It then
 * checks exact rectangles or every pixel. ComposeLayoutPicture is called with and without a scale,
 * and its canvas is LayoutBounds moved to the origin and multiplied by that scale.
 */
#include "platform/wayland/output_layout.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr uint32_t Blue = 0xFF336699, Rose = 0xFF993366, Green = 0xFF00FF00;

// The first field stays zero; the tests vary only the name, the logical rectangle and the scale.
OutputPlace place(const char* name, TRect logical, int32_t scale = 1) { return { 0, name, logical, scale }; }

TEST(LayoutBounds, HoldsEveryOutputWhereverItLies)
{
    // No outputs give the empty rectangle.
    EXPECT_EQ(LayoutBounds({}), TRect {});
    EXPECT_EQ(LayoutBounds({ place("A", { 0, 0, 640, 480 }) }), (TRect { 0, 0, 640, 480 }));
    // The union takes the widest right edge, 800 from B, and the tallest bottom edge, 480 from A.
    EXPECT_EQ(LayoutBounds({ place("A", { 0, 0, 640, 480 }), place("B", { 640, 120, 800, 240 }) }),
        (TRect { 0, 0, 800, 480 }));
    // An output left of and above the first: the layout's corner is negative.
    EXPECT_EQ(LayoutBounds({ place("A", { 0, 0, 640, 480 }), place("B", { -320, -240, 0, 0 }) }),
        (TRect { -320, -240, 640, 480 }));
}

TEST(LayoutScale, IsTheLargestOutputScaleAndAtLeastOne)
{
    // With no outputs the scale is still 1, so a canvas is never scaled by zero.
    EXPECT_EQ(LayoutScale({}), 1);
    EXPECT_EQ(LayoutScale({ place("A", { 0, 0, 640, 480 }) }), 1);
    EXPECT_EQ(LayoutScale({ place("A", { 0, 0, 640, 480 }), place("B", { 640, 0, 800, 120 }, 2) }), 2);
    EXPECT_EQ(LayoutScale({ place("A", { 0, 0, 640, 480 }, 3), place("B", { 640, 0, 800, 120 }, 2) }), 3);
}

TEST(OnCanvas, MovesTheLayoutsCornerToTheOriginAndScales)
{
    EXPECT_EQ(OnCanvas({ 0, 0, 640, 480 }, { 0, 0 }, 1), (TRect { 0, 0, 640, 480 }));
    // The corner is subtracted and then the result is multiplied: (640-0)*2=1280, (120-0)*2=240,
    // 800*2=1600, 240*2=480.
    EXPECT_EQ(OnCanvas({ 640, 120, 800, 240 }, { 0, 0 }, 2), (TRect { 1280, 240, 1600, 480 }));
    EXPECT_EQ(OnCanvas({ -320, -240, 0, 0 }, { -320, -240 }, 2), (TRect { 0, 0, 640, 480 }));
    // Moving by a negative corner adds: (0+320)*2=640, (0+240)*2=480, (640+320)*2=1920,
    // (480+240)*2=1440.
    EXPECT_EQ(OnCanvas({ 0, 0, 640, 480 }, { -320, -240 }, 2), (TRect { 640, 480, 1920, 1440 }));
}

// Two outputs side by side, the second smaller, lower and at scale 2: its
// picture has twice its logical size, and one pixel of each 2x2 block is kept.
TEST(ComposeLayoutPicture, PutsEachOutputAtItsLogicalPlaceAndLeavesTheRestBlack)
{
    // B's logical size is 160x120, so at scale 2 its picture is 320x240. Green sits on the odd-odd
    // pixel of each 2x2 block, and the expected image holds only Rose there.
    Surface scaled(320, 240, Rose);
    for (int32_t y = 0; y < 240; y += 2)
        for (int32_t x = 0; x < 320; x += 2)
            scaled.setPixel(x + 1, y + 1, Green); // never kept
    std::vector<OutputPicture> pictures;
    pictures.push_back({ place("A", { 0, 0, 640, 480 }), Surface(640, 480, Blue) });
    pictures.push_back({ place("B", { 640, 120, 800, 240 }, 2), std::move(scaled) });

    const Surface composed = ComposeLayoutPicture(pictures);
    ASSERT_EQ(composed.width(), 800);
    ASSERT_EQ(composed.height(), 480);
    for (int32_t y = 0; y < 480; ++y)
        for (int32_t x = 0; x < 800; ++x) {
            // Columns below 640 are A. Rows 120 to 239 right of A are B. The rest is covered by no
            // output.
            const uint32_t expected = x < 640 ? Blue : (y >= 120 && y < 240 ? Rose : OpaqueBlack);
            ASSERT_EQ(composed.pixel(x, y), expected) << x << "," << y;
        }
}

// At scale 2 a scale-2 output's picture is copied pixel for pixel and a
// scale-1 output's pixels become 2x2 blocks; left of and above the first.
TEST(ComposeLayoutPicture, AtAScaleCopiesAnOutputOfThatScaleAndEnlargesALowerOne)
{
    // Each pixel gets its own value, so a pixel taken from the wrong place fails. The OR with
    // OpaqueBlack keeps alpha full.
    const auto sharpPixel = [](int32_t x, int32_t y) { return OpaqueBlack | uint32_t(y * 8 + x + 1); };
    const auto coarsePixel = [](int32_t x, int32_t y) { return OpaqueBlack | uint32_t(0x100 * (y * 2 + x + 1)); };
    Surface sharp(8, 8), coarse(2, 2);
    for (int32_t y = 0; y < 8; ++y)
        for (int32_t x = 0; x < 8; ++x)
            sharp.setPixel(x, y, sharpPixel(x, y));
    for (int32_t y = 0; y < 2; ++y)
        for (int32_t x = 0; x < 2; ++x)
            coarse.setPixel(x, y, coarsePixel(x, y));
    std::vector<OutputPicture> pictures;
    pictures.push_back({ place("A", { 0, 0, 4, 4 }, 2), std::move(sharp) });
    pictures.push_back({ place("B", { -2, -2, 0, 0 }), std::move(coarse) });

    const Surface composed = ComposeLayoutPicture(pictures, 2);
    // The logical bounds run from -2 to 4, which is 6; times scale 2 gives 12.
    ASSERT_EQ(composed.bounds(), (TRect { 0, 0, 12, 12 }));
    for (int32_t y = 0; y < 12; ++y)
        for (int32_t x = 0; x < 12; ++x) {
            uint32_t expected = OpaqueBlack;
            // A's logical origin lands at (0+2)*2=4 on the canvas.
            if (x >= 4 && y >= 4)
                expected = sharpPixel(x - 4, y - 4);
            else if (x < 4 && y < 4)
                expected = coarsePixel(x / 2, y / 2);
            ASSERT_EQ(composed.pixel(x, y), expected) << x << "," << y;
        }
}

TEST(ComposeLayoutPicture, MovesANegativeCornerToTheOrigin)
{
    std::vector<OutputPicture> pictures;
    pictures.push_back({ place("A", { 0, 0, 4, 4 }), Surface(4, 4, Blue) });
    pictures.push_back({ place("B", { -2, -2, 0, 0 }), Surface(2, 2, Rose) });
    const Surface composed = ComposeLayoutPicture(pictures);
    // The corner (-2,-2) moves to the origin, so B fills 0..2 and A fills 2..6.
    ASSERT_EQ(composed.bounds(), (TRect { 0, 0, 6, 6 }));
    EXPECT_EQ(composed.pixel(0, 0), Rose);
    EXPECT_EQ(composed.pixel(1, 1), Rose);
    // (2,0) lies right of B and above A, so neither covers it.
    EXPECT_EQ(composed.pixel(2, 0), OpaqueBlack);
    EXPECT_EQ(composed.pixel(2, 2), Blue);
    EXPECT_EQ(composed.pixel(5, 5), Blue);
}

// Rectangles that share nothing share the empty rectangle, never one of a
// negative size.
TEST(RectIntersection, IsEmptyAndOfNoNegativeSizeWhereTheyShareNothing)
{
    const TRect canvas { 0, 0, 640, 480 };
    EXPECT_EQ(canvas.intersected({ 100, 100, 700, 200 }), (TRect { 100, 100, 640, 200 }));
    // Rectangles that only touch at x=640 share no area.
    EXPECT_EQ(canvas.intersected({ 640, 0, 960, 240 }), TRect {});
    EXPECT_EQ(canvas.intersected({ 1000, 0, 1320, 240 }), TRect {});
    EXPECT_EQ(canvas.intersected({ 0, 600, 640, 900 }), TRect {});
    EXPECT_EQ(canvas.intersected({ -400, -300, -10, -10 }), TRect {});
    EXPECT_EQ(TRect {}.intersected(canvas), TRect {});
}

} // namespace
