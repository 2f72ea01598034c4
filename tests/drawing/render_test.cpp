/*
 * Checks how the render tool reads its command line and what it draws. Bad arguments raise
 * std::invalid_argument, and good ones fill RenderOptions. RenderFrames draws spots on black and
 * tiles frames into a sheet, and a picture it cannot open raises the saver's PlatformError.
 */
#include "platform/error.h"
#include "saver/render/render_options.h"
#include "saver/render/render_session.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

RenderOptions parse(std::vector<const char*> args)
{
    // The program name goes in as argv[0], so the parser sees the shape of a real command line.
    args.insert(args.begin(), "lumero32-render");
    return ParseRenderOptions(int(args.size()), args.data());
}

TEST(RenderOptions, RejectsWhatItCannotDraw)
{
    // Each list must throw: a bad value, a missing value, or a size of 65536 by 65536. Pattern 4
    // and sheet 3x2 below are accepted.
    const std::vector<std::vector<const char*>> bad = { { "--mode", "bitmap" }, { "--width", "0" },
        { "--height", "12x" }, { "--sheet", "3" }, { "--frames", "-1" }, { "--pattern", "5" }, { "--colour", "red" },
        { "--frames" }, { "--width", "65536", "--height", "65536" } };
    for (const auto& args : bad) {
        SCOPED_TRACE(args.front());
        EXPECT_THROW(parse(args), std::invalid_argument);
    }
    RenderOptions o = parse({ "--mode", "rgb", "--pattern", "4", "--sheet", "3x2", "--size", "-7" });
    EXPECT_EQ(o.imageMode, 0);
    EXPECT_EQ(o.pattern, 4);
    EXPECT_EQ(o.sheetColumns, 3);
    EXPECT_EQ(o.spotSize, -7);
}

TEST(RenderFrames, DrawsSpotsOnBlackAndTilesASheet)
{
    RenderOptions o = parse(
        { "--mode", "rgb", "--pattern", "0", "--width", "80", "--height", "60", "--size", "30", "--frames", "0" });
    platform::Surface none = RenderFrames(o);
    EXPECT_EQ(none.pixel(40, 30), platform::OpaqueBlack);

    o.frames = 1;
    platform::Surface one = RenderFrames(o);
    // Spot 1 starts at the top edge; after one frame its square begins at y = 2.
    bool seen = false;
    for (int32_t x = 0; x < 80; ++x)
        seen |= one.pixel(x, 2 + 15) != platform::OpaqueBlack;
    EXPECT_TRUE(seen);

    o.sheetColumns = 3;
    o.sheetRows = 2;
    platform::Surface sheet = RenderFrames(o);
    // Each tile gets a 4-pixel gap before it, and one more gap closes the sheet: 4 + 3 * 84 = 256
    // wide and 4 + 2 * 64 = 132 high.
    EXPECT_EQ(sheet.width(), 4 + 3 * (80 + 4));
    EXPECT_EQ(sheet.height(), 4 + 2 * (60 + 4));
}

TEST(RenderFrames, PictureErrorsAreTheSaversOwn)
{
    RenderOptions o = parse({ "--mode", "bmp", "--bmp", "/nonexistent/picture.bmp" });
    try {
        RenderFrames(o);
        FAIL() << "no error";
    } catch (const PlatformError& e) {
        EXPECT_STREQ(e.what(), "ﾌｧｲﾙ /nonexistent/picture.bmp は開けません");
    }
}

} // namespace
