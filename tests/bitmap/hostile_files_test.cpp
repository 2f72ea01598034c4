#include "platform/bitmap/bitmap.h"
#include "platform/error.h"
#include "platform/raster/stretch.h"
#include "tests/bitmap/bmp_file_folder.h"
#include "tests/bitmap/hostile_files.h"

#include <gtest/gtest.h>

#include <chrono>

using platform::Surface;
using platform::TBitmap;

namespace {

class HostileFiles : public testing::Test {
protected:
    BmpFileFolder files { "hostile_files_test" };
    const std::filesystem::path& dir = files.dir();

    static std::string errorOf(const std::string& path)
    {
        TBitmap bitmap;
        Surface screen(64, 48);
        try {
            bitmap.loadStretchedFromFile(path, screen);
        } catch (const PlatformError& e) {
            return e.what();
        }
        return "";
    }
};

// Whatever a path names that is not a regular file, opening it neither waits
// nor reads: the error for a file that cannot be opened, at once.
TEST_F(HostileFiles, WhatIsNoRegularFileCannotBeOpened)
{
    std::vector<std::string> paths { dir.string() };
#ifndef _WIN32
    paths.push_back(bmptest::MakeFifo(dir / "pipe.bmp"));
    paths.push_back("/dev/zero");
    paths.push_back("/dev/urandom");
#endif
    for (const std::string& path : paths) {
        SCOPED_TRACE(path);
        ASSERT_FALSE(path.empty());
        auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(errorOf(path), "ﾌｧｲﾙ " + path + " は開けません");
        TBitmap whole;
        EXPECT_THROW(whole.LoadFromFile(path), PlatformError);
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30)) << "the open waited";
    }
}

// A huge file is judged by its first bytes: ten gigabytes of nothing is no
// bitmap; behind a header of 8192 x 8191 pixels only the rows it names are
// read, here black ones.
TEST_F(HostileFiles, AHugeFileIsJudgedByItsHeaders)
{
    std::string path = bmptest::WriteSparse(dir / "zeros.bmp", {}, bmptest::TenGigabytes);
    EXPECT_EQ(errorOf(path), "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です");

    path = bmptest::WriteSparse(dir / "huge.bmp", bmptest::HeadersOnly24(8192, 8191), bmptest::TenGigabytes);
    TBitmap bitmap;
    Surface screen(64, 48, 0xFF123456);
    bitmap.loadStretchedFromFile(path, screen);
    EXPECT_EQ(bitmap.Width(), 8192);
    EXPECT_EQ(screen.pixel(63, 47), platform::OpaqueBlack);
}

// A small run-length file may claim a picture far larger than the screen;
// the screen-size picture takes it, every pixel the file leaves undefined
// black, the rest from its runs.
TEST_F(HostileFiles, AHugeClaimIsDrawnOntoTheScreenPicture)
{
    for (int bits : { 8, 4 }) {
        SCOPED_TRACE(bits);
        std::string path = files.write("claim.bmp", bmptest::HugeClaimRle(bits));
        TBitmap bitmap;
        Surface screen(64, 48, 0xFF123456);
        bitmap.loadStretchedFromFile(path, screen);
        EXPECT_EQ(bitmap.Width(), 8192);
        EXPECT_EQ(bitmap.Height(), 8191);
        EXPECT_TRUE(bitmap.surface().isEmpty());
        ASSERT_NE(bitmap.Palette(), nullptr);
        // Every row reached the picture: the runs fill the bottom rows only,
        // and all the file leaves undefined is black.
        for (int32_t y = 0; y < 48; ++y)
            for (int32_t x = 0; x < 64; ++x)
                ASSERT_EQ(screen.pixel(x, y), platform::OpaqueBlack) << x << "," << y;
    }
}

// Loading straight onto a target gives what loading whole and stretching
// gives, for pictures stored bottom-up and top-down, shrunk and enlarged.
TEST_F(HostileFiles, AStretchedLoadMatchesALoadThenAStretch)
{
    Surface picture(37, 23);
    for (int32_t y = 0; y < picture.height(); ++y)
        for (int32_t x = 0; x < picture.width(); ++x)
            picture.setPixel(
                x, y, 0xFF000000u | uint32_t(x * 7) << 16 | uint32_t(y * 11) << 8 | uint32_t((x ^ y) & 0xFF));
    for (bool topDown : { false, true }) {
        std::string path = files.write("picture.bmp", bmptest::EncodeBmp(picture, { 24, 0, topDown, false }));
        for (auto [w, h] : { std::pair { 10, 7 }, { 100, 60 }, { 10, 60 }, { 37, 23 } }) {
            SCOPED_TRACE(testing::Message() << (topDown ? "top-down " : "bottom-up ") << w << "x" << h);
            TBitmap whole;
            whole.LoadFromFile(path);
            Surface expected(w, h);
            platform::StretchSurface(expected, whole.surface());
            TBitmap streamed;
            Surface got(w, h);
            streamed.loadStretchedFromFile(path, got);
            for (int32_t y = 0; y < h; ++y)
                for (int32_t x = 0; x < w; ++x)
                    ASSERT_EQ(got.pixel(x, y), expected.pixel(x, y)) << x << "," << y;
        }
    }
}

// Run-length moves and early ends leave black behind them.
TEST(RunLengthGaps, PixelsTheStreamSkipsAreBlack)
{
    Surface picture(6, 3, 0xFF0000F8);
    std::vector<uint8_t> bytes = bmptest::EncodeBmp(picture, { 8, 1, false, false });
    size_t pixels = bytes.size() - 2 - 3 * 4; // three rows of (6, index) (0, 0), then (0, 1)
    // Bottom row: two pixels, then move 2 right and 1 up; the middle row gets
    // one pixel at x = 4 and the picture ends there.
    std::vector<uint8_t> stream { 2, 0, 0, 2, 2, 1, 1, 0, 0, 1 };
    bytes.resize(pixels);
    bytes.insert(bytes.end(), stream.begin(), stream.end());
    TBitmap bitmap;
    bitmap.loadFromMemory(bytes);
    const Surface& s = bitmap.surface();
    const uint32_t blue = 0xFF0000F8, black = platform::OpaqueBlack;
    const uint32_t want[3][6] = { { black, black, black, black, black, black },
        { black, black, black, black, blue, black }, { blue, blue, black, black, black, black } };
    for (int32_t y = 0; y < 3; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(s.pixel(x, y), want[y][x]) << x << "," << y;
}

} // namespace
