#include "platform/raster/spot_changes.h"

#include <gtest/gtest.h>

#include <vector>

using namespace platform;

namespace {

constexpr TRect Window { 0, 0, 64, 48 };

// Which pixels of the window show the picture: those inside a circle.
std::vector<bool> shown(std::span<const TPoint> spots, int32_t size)
{
    std::vector<bool> picture(size_t(Window.width() * Window.height()));
    Region circle;
    for (TPoint s : spots) {
        circle.setEllipse(s.X, s.Y, s.X + size, s.Y + size, Window);
        for (int32_t y = 0; y < Window.height(); ++y)
            for (int32_t x = 0; x < Window.width(); ++x)
                if (circle.contains(x, y))
                    picture[size_t(y * Window.width() + x)] = true;
    }
    return picture;
}

void paint(std::vector<bool>& window, const std::vector<TRect>& rects, bool picture)
{
    for (const TRect& r : rects)
        for (int32_t y = r.Top; y < r.Bottom; ++y)
            for (int32_t x = r.Left; x < r.Right; ++x)
                window[size_t(y * Window.width() + x)] = picture;
}

// Bands as X takes them: rows in order, a band's rectangles side by side with
// the same rows, none overlapping, all inside the window.
void expectBanded(const std::vector<TRect>& rects)
{
    for (size_t i = 0; i < rects.size(); ++i) {
        const TRect& r = rects[i];
        ASSERT_FALSE(r.isEmpty());
        ASSERT_TRUE(r.Left >= 0 && r.Top >= 0 && r.Right <= Window.Right && r.Bottom <= Window.Bottom);
        if (i == 0)
            continue;
        const TRect& p = rects[i - 1];
        if (r.Top == p.Top) {
            ASSERT_EQ(r.Bottom, p.Bottom);
            ASSERT_GT(r.Left, p.Right); // touching spans are one
        } else {
            ASSERT_GE(r.Top, p.Bottom);
        }
    }
}

// Starting from the last frame exactly, black where the circles left and the
// picture where they came gives this frame exactly: by steps of 2 in every
// direction, with the spots overlapping, at and beyond the window's edges, and
// by a jump.
TEST(SpotChanges, TurnTheLastFrameIntoThisOne)
{
    struct Case {
        const char* name;
        int32_t size;
        std::vector<TPoint> last, now;
    } cases[] = {
        { "apart", 20, { { 5, 5 }, { 30, 20 } }, { { 7, 7 }, { 28, 18 } } },
        { "overlapping", 24, { { 10, 10 }, { 20, 14 } }, { { 12, 8 }, { 18, 16 } } },
        { "at the edges", 30, { { -10, -12 }, { 45, 30 } }, { { -8, -14 }, { 47, 32 } } },
        { "beyond the window", 16, { { 70, 10 }, { 0, 60 } }, { { 72, 12 }, { 2, 58 } } },
        { "a jump", 18, { { 0, 0 }, { 40, 20 } }, { { 30, 25 }, { 2, 2 } } },
        { "standing", 21, { { 9, 9 }, { 30, 9 } }, { { 9, 9 }, { 30, 9 } } },
        { "odd size", 23, { { 11, 3 } }, { { 9, 5 } } },
        { "larger than the kept circles", 9000, { { 20, -4480 } }, { { 22, -4478 } } },
    };
    SpotChanges changes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        changes.update(c.last, c.now, c.size, Window);
        expectBanded(changes.uncovered());
        expectBanded(changes.covered());
        std::vector<bool> window = shown(c.last, c.size);
        paint(window, changes.uncovered(), false);
        paint(window, changes.covered(), true);
        EXPECT_EQ(window, shown(c.now, c.size));
    }
}

// A spot moving by one step changes two thin crescents, not its square.
TEST(SpotChanges, AStepChangesOnlyCrescents)
{
    SpotChanges changes;
    const TPoint last[] = { { 10, 10 } };
    const TPoint now[] = { { 12, 12 } };
    changes.update(last, now, 30, Window);
    int64_t pixels = 0;
    for (const auto* list : { &changes.uncovered(), &changes.covered() })
        for (const TRect& r : *list)
            pixels += int64_t(r.width()) * r.height();
    EXPECT_GT(pixels, 0);
    EXPECT_LT(pixels, 30 * 30 / 3);
}

} // namespace
