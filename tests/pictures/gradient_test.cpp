/*
 * Checks the stripe gradient. GradientStripeColour gives the colour of stripe i for a pattern.
 * PaintGradient, GradientPicture and GradientTile (repeated by TiledSurface) lay the stripes out 2
 * pixels wide: in columns for pattern 3 and in rows for the others. A plain reference painter is
 * compared pixel for pixel with all three. Unknown patterns paint nothing, and a clock-seeded
 * random number picks the pattern.
 */
#include "saver/core/gradient.h"

#include "common/random.h"
#include "common/types.h"
#include "platform/raster/surface.h"
#include "platform/raster/tile.h"

#include <algorithm>

#include <gtest/gtest.h>

using platform::PixelFromColour;
using platform::Surface;

namespace {

struct Rgb {
    int r, g, b;
};

// The uint8_t casts would wrap values outside 0..255; every table value lies inside that range.
uint32_t packed(Rgb c) { return PackColour(uint8_t(c.r), uint8_t(c.g), uint8_t(c.b)); }

// The worked colours, stripe by stripe, for patterns 0 ... 4.
TEST(GradientStripeColour, MatchesTheWorkedColours)
{
    // The stripes sit around multiples of 255, where the channels turn. For pattern 0, stripe 255
    // reaches {255,0,0}, and stripes 256 and 257 step back to {254,0,1} and {253,0,2}.
    const int stripes[] = { 0, 1, 254, 255, 256, 257, 509, 510, 511, 765, 1020, 1021 };
    const Rgb table[5][12] = {
        { { 0, 0, 255 }, { 1, 0, 254 }, { 254, 0, 1 }, { 255, 0, 0 }, { 254, 0, 1 }, { 253, 0, 2 }, { 1, 0, 254 },
            { 255, 0, 0 }, { 254, 0, 1 }, { 255, 0, 0 }, { 255, 0, 0 }, { 254, 0, 1 } },
        { { 255, 0, 0 }, { 254, 0, 1 }, { 1, 0, 254 }, { 0, 0, 255 }, { 1, 0, 254 }, { 2, 0, 253 }, { 254, 0, 1 },
            { 0, 0, 255 }, { 1, 0, 254 }, { 0, 0, 255 }, { 0, 0, 255 }, { 1, 0, 254 } },
        { { 0, 255, 0 }, { 1, 254, 0 }, { 254, 1, 0 }, { 255, 0, 0 }, { 254, 1, 0 }, { 253, 2, 0 }, { 1, 254, 0 },
            { 255, 0, 0 }, { 254, 1, 0 }, { 255, 0, 0 }, { 255, 0, 0 }, { 254, 1, 0 } },
        { { 255, 0, 0 }, { 254, 1, 0 }, { 1, 254, 0 }, { 0, 255, 0 }, { 0, 254, 1 }, { 0, 253, 2 }, { 0, 1, 254 },
            { 0, 0, 255 }, { 1, 0, 254 }, { 255, 0, 0 }, { 0, 255, 0 }, { 0, 254, 1 } },
        { { 0, 0, 255 }, { 0, 1, 254 }, { 0, 254, 1 }, { 0, 255, 0 }, { 0, 254, 1 }, { 0, 253, 2 }, { 0, 1, 254 },
            { 0, 255, 0 }, { 0, 254, 1 }, { 0, 255, 0 }, { 0, 255, 0 }, { 0, 254, 1 } },
    };
    for (int p = 0; p < 5; ++p)
        for (int k = 0; k < 12; ++k)
            EXPECT_EQ(GradientStripeColour(p, stripes[k]), packed(table[p][k]))
                << "pattern " << p << " stripe " << stripes[k];
}

TEST(GradientStripeColour, ColumnPatternJoinsAtThePureColours)
{
    // Checks pattern 3 on both sides of stripes 510, 765 and 1020, where one channel is 255 and
    // the others are 0. It also checks 1274 and 1275, where the colour goes from {0,1,254}
    // straight to {0,255,0}.
    struct Case {
        int stripe;
        Rgb colour;
    } cases[] = { { 509, { 0, 1, 254 } }, { 510, { 0, 0, 255 } }, { 511, { 1, 0, 254 } }, { 764, { 254, 0, 1 } },
        { 765, { 255, 0, 0 } }, { 766, { 254, 1, 0 } }, { 1019, { 1, 254, 0 } }, { 1020, { 0, 255, 0 } },
        { 1021, { 0, 254, 1 } }, { 1274, { 0, 1, 254 } }, { 1275, { 0, 255, 0 } } };
    for (const Case& c : cases)
        EXPECT_EQ(GradientStripeColour(3, c.stripe), packed(c.colour)) << c.stripe;
}

struct ScreenCase {
    const char* name;
    int32_t width, height, pattern;
    int32_t x, y; // a pixel of the last stripe
    Rgb last;
};

class GradientScreens : public testing::TestWithParam<ScreenCase> { };

// What a screen of a given size shows at its far edge; also every pixel of a
// stripe has the stripe's colour and stripes are 2 pixels wide.
TEST_P(GradientScreens, EndWithTheRightStripe)
{
    const ScreenCase& c = GetParam();
    Surface picture(c.width, c.height, platform::OpaqueWhite);
    PaintGradient(picture, c.pattern);
    EXPECT_EQ(picture.pixel(c.x, c.y), PixelFromColour(packed(c.last)));
    for (int32_t y = 0; y < c.height; ++y)
        for (int32_t x = 0; x < c.width; ++x) {
            // The stripe index is the coordinate across the stripes halved. For rows480, y=479
            // gives stripe 239, which is {239,0,16}. For rows768, y=767 gives stripe 383, which is
            // 128 past 255 and so {127,0,128}.
            int32_t stripe = (c.pattern == 3 ? x : y) / 2;
            ASSERT_EQ(picture.pixel(x, y), PixelFromColour(GradientStripeColour(c.pattern, stripe))) << x << "," << y;
        }
}

// The odd sizes end on a one-pixel half stripe: rows1023 ends at y=1022 in stripe 511, the same
// stripe and colour as the last row of rows1024.
INSTANTIATE_TEST_SUITE_P(All, GradientScreens,
    testing::Values(ScreenCase { "rows480", 64, 480, 0, 63, 479, { 239, 0, 16 } },
        ScreenCase { "rows768", 64, 768, 0, 0, 767, { 127, 0, 128 } },
        ScreenCase { "rows1024", 8, 1024, 0, 5, 1023, { 254, 0, 1 } },
        ScreenCase { "rows1023", 8, 1023, 0, 5, 1022, { 254, 0, 1 } },
        ScreenCase { "columns640", 640, 30, 3, 639, 29, { 0, 191, 64 } },
        ScreenCase { "columns1024", 1024, 30, 3, 1023, 0, { 1, 0, 254 } },
        ScreenCase { "oddColumns", 1023, 3, 3, 1022, 2, { 1, 0, 254 } },
        ScreenCase { "pattern4", 3, 600, 4, 2, 599, { 0, 211, 44 } }),
    [](const testing::TestParamInfo<ScreenCase>& info) { return info.param.name; });

// The picture as it was painted before it was made from one repeated line:
// a solid rectangle for every stripe, in increasing order, cut to the picture.
Surface paintedStripeByStripe(int32_t pattern, int32_t width, int32_t height)
{
    Surface picture(width, height, platform::OpaqueWhite);
    const bool columns = pattern == 3;
    // Stripes continue while 2*i is inside the extent, and std::min cuts the last one. Height 7,
    // for example, gives stripes 0 to 3, and stripe 3 covers only row 6.
    for (int32_t i = 0; 2 * i < (columns ? width : height); ++i) {
        const uint32_t pixel = PixelFromColour(GradientStripeColour(pattern, i));
        for (int32_t y = columns ? 0 : 2 * i; y < (columns ? height : std::min(2 * i + 2, height)); ++y)
            for (int32_t x = columns ? 2 * i : 0; x < (columns ? std::min(2 * i + 2, width) : width); ++x)
                picture.setPixel(x, y, pixel);
    }
    return picture;
}

// Every way the saver, the renderer and the window systems make the gradient
// gives the pixels of the stripe painting, on even and odd screens.
TEST(GradientPicture, IsTheStripePaintingPixelForPixel)
{
    // The sizes cover a single pixel, odd widths and heights, and a wide, flat screen of 2561x3.
    const TPoint sizes[] = { { 1, 1 }, { 3, 7 }, { 640, 480 }, { 1023, 1025 }, { 1920, 1080 }, { 2561, 3 } };
    for (int32_t pattern = 0; pattern < GradientPatternCount; ++pattern)
        for (TPoint size : sizes) {
            SCOPED_TRACE(testing::Message() << "pattern " << pattern << ", " << size.X << "x" << size.Y);
            const Surface expected = paintedStripeByStripe(pattern, size.X, size.Y);
            const Surface whole = GradientPicture(pattern, size.X, size.Y);
            Surface painted(size.X, size.Y, platform::OpaqueWhite);
            PaintGradient(painted, pattern);
            const Surface tiled = platform::TiledSurface(GradientTile(pattern, size.X, size.Y), size.X, size.Y);
            // painted is not const while whole and tiled are, so the cast gives the initializer
            // list one pointer type.
            for (const Surface* made : { &whole, static_cast<const Surface*>(&painted), &tiled }) {
                ASSERT_EQ(made->width(), size.X);
                ASSERT_EQ(made->height(), size.Y);
                // Compares X*Y pixels read straight from each data(); the product is taken in
                // int64_t so large sizes cannot overflow int.
                ASSERT_TRUE(std::equal(expected.data(), expected.data() + int64_t(size.X) * size.Y, made->data()));
            }
        }
}

TEST(GradientPicture, UnknownPatternsAreWhite)
{
    for (int32_t pattern : { -1, 5 }) {
        // An unknown pattern yields an empty tile, and GradientPicture still returns a white
        // picture of the asked size.
        EXPECT_TRUE(GradientTile(pattern, 8, 8).isEmpty()) << pattern;
        EXPECT_EQ(GradientPicture(pattern, 8, 8).pixel(7, 7), platform::OpaqueWhite) << pattern;
    }
}

TEST(PaintGradient, OnlyKnownPatternsPaint)
{
    for (int32_t pattern : { -1, 5, 1000 }) {
        Surface picture(10, 10, platform::OpaqueWhite);
        PaintGradient(picture, pattern);
        EXPECT_EQ(picture.pixel(5, 5), platform::OpaqueWhite) << pattern;
    }
}

TEST(GradientChoice, TheClockPicksThePattern)
{
    struct Case {
        int hour;
        int32_t pattern;
    } cases[] = { { 0, 0 }, { 12, 1 } };
    for (const Case& c : cases) {
        // The seed comes from the given time of day, so hour 0 must lead to pattern 0 and hour 12
        // to pattern 1.
        SeedFromClock([&] { return UtcTimeOfDay { c.hour, 0, 0, 0 }; });
        EXPECT_EQ(RandomBelow(GradientPatternCount), c.pattern) << c.hour;
    }
}

} // namespace
