#include "platform/raster/stretch.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

Surface numbered(int32_t w, int32_t h)
{
    Surface s(w, h);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            s.setPixel(x, y, 0xFF000000u | uint32_t(y * 1000 + x));
    return s;
}

// Enlarging in both directions repeats source pixels: target pixel (x, y)
// shows source pixel (x * sw / tw, y * sh / th), rounded down, so the whole
// target is covered and every source pixel is used.
TEST(Stretch, EnlargingRepeatsPixels)
{
    Surface source = numbered(100, 50);
    Surface target(1024, 768, OpaqueWhite);
    StretchSurface(target, source);
    for (int32_t y = 0; y < 768; ++y)
        for (int32_t x = 0; x < 1024; ++x)
            ASSERT_EQ(target.pixel(x, y), source.pixel(x * 100 / 1024, y * 50 / 768)) << x << "," << y;
}

// Shrinking merges the source pixels that land on one target pixel by AND,
// across and down independently.
TEST(Stretch, ShrinkingMergesByAnd)
{
    struct Case {
        int32_t sw, sh, tw, th;
    } cases[] = { { 9, 7, 4, 3 }, { 9, 2, 4, 5 }, { 3, 11, 7, 4 }, { 1000, 1, 3, 1 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " to " << c.tw << "x" << c.th);
        Surface source(c.sw, c.sh);
        for (int32_t y = 0; y < c.sh; ++y)
            for (int32_t x = 0; x < c.sw; ++x)
                source.setPixel(x, y, ~(1u << ((x * 7 + y * 3) % 24)));
        Surface target(c.tw, c.th);
        StretchSurface(target, source);

        auto sources = [](int32_t d, int32_t from, int32_t to) {
            std::vector<int32_t> list;
            if (from <= to)
                list.push_back(int32_t(int64_t(d) * from / to));
            else
                for (int32_t s = 0; s < from; ++s)
                    if (int64_t(s) * to / from == d)
                        list.push_back(s);
            return list;
        };
        for (int32_t y = 0; y < c.th; ++y)
            for (int32_t x = 0; x < c.tw; ++x) {
                uint32_t want = 0xFFFFFFFF;
                for (int32_t sy : sources(y, c.sh, c.th))
                    for (int32_t sx : sources(x, c.sw, c.tw))
                        want &= source.pixel(sx, sy);
                ASSERT_EQ(target.pixel(x, y), want) << x << "," << y;
            }
    }
}

TEST(Stretch, AnEmptySourceDrawsNothing)
{
    Surface target(4, 4, OpaqueWhite);
    StretchSurface(target, Surface());
    EXPECT_EQ(target.pixel(3, 3), OpaqueWhite);
}

} // namespace
