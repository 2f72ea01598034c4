#include "platform/raster/software_presenter.h"

#include "platform/raster/spot_changes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace platform;

namespace {

constexpr int32_t Width = 64, Height = 48;

// Every pixel differs from the others and from black.
Surface numberedPicture(int32_t width, int32_t height)
{
    Surface s(width, height);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            s.setPixel(x, y, 0xFF800000u | uint32_t(y) << 8 | uint32_t(x));
    return s;
}

// The frame drawn whole: all black, then the picture through the circles.
void presentWhole(SoftwarePresenter& presenter, const std::vector<TPoint>& spots, int32_t size)
{
    const TRect all { 0, 0, Width, Height };
    Frame frame;
    frame.width = Width;
    frame.height = Height;
    frame.black = std::span(&all, 1);
    frame.spots = spots;
    frame.spotSize = size;
    presenter.present(frame);
}

bool sameCanvas(const Surface& a, const Surface& b)
{
    return a.width() == b.width() && a.height() == b.height()
        && std::memcmp(a.data(), b.data(), size_t(a.width()) * size_t(a.height()) * 4) == 0;
}

// Only the crescents, drawn on the last frame, give the canvas that drawing
// the next frame whole gives: with a picture smaller than the window, whose
// missing part stays black, and with one as large.
TEST(SoftwarePresenter, TheCrescentsTurnTheLastFrameIntoThisOne)
{
    struct Case {
        const char* name;
        int32_t pictureWidth, pictureHeight, size;
        std::vector<TPoint> last, now;
    } cases[] = {
        { "a step", Width, Height, 20, { { 5, 5 }, { 30, 20 } }, { { 7, 3 }, { 28, 22 } } },
        { "across the picture's edge", 40, 30, 24, { { 30, 14 }, { 0, 0 } }, { { 33, 17 }, { -2, 1 } } },
        { "beyond the window", Width, Height, 16, { { 56, 40 } }, { { 58, 42 } } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SoftwarePresenter changed, whole;
        changed.setPicture(numberedPicture(c.pictureWidth, c.pictureHeight));
        whole.setPicture(numberedPicture(c.pictureWidth, c.pictureHeight));
        presentWhole(changed, c.last, c.size);
        SpotChanges changes;
        changes.update(c.last, c.now, c.size, TRect { 0, 0, Width, Height });
        changed.presentChanges(changes.uncovered(), changes.covered());
        presentWhole(whole, c.now, c.size);
        EXPECT_TRUE(sameCanvas(changed.canvas(), whole.canvas()));
    }
}

} // namespace
