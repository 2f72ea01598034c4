/*
 * Tests TBitmap's BMP loading and sizing with gtest. BmpFormats encodes one picture through
 * bmptest::EncodeBmp in each depth, compression and header form, then compares every decoded
 * pixel. BitmapFiles writes files into a BmpFileFolder to test loading from disk: UTF-8 paths,
 * empty, missing and non-BMP files, and files written by ImageMagick. BitmapSize checks that
 * SetWidth and SetHeight fill new pixels with opaque white and reject sizes past the bound or
 * below zero.
 */
#include "platform/bitmap/bitmap.h"
#include "platform/error.h"
#include "tests/bitmap/bmp_builder.h"
#include "tests/bitmap/bmp_file_folder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

using platform::OpaqueWhite;
using platform::Surface;
using platform::TBitmap;

namespace {

// A 13 x 7 picture (odd width, so rows need padding) with as many colours as
// the depth allows, each a multiple of 8 so that 16-bit files hold it too.
Surface testPicture(int bits)
{
    const uint32_t colours[]
        = { 0xFF000000, 0xFFF8F8F8, 0xFFF80000, 0xFF00F800, 0xFF0000F8, 0xFF808040, 0xFF4080C0, 0xFFC04008 };
    // At 1 bit only the first two colours are used, so the palette fits in two entries.
    size_t count = bits == 1 ? 2 : 8;
    Surface s(13, 7);
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x)
            s.setPixel(x, y, colours[size_t(x / 3 + y) % count]);
    return s;
}

struct FormatCase {
    const char* name;
    bmptest::BmpOptions options;
};

class BmpFormats : public testing::TestWithParam<FormatCase> { };

TEST_P(BmpFormats, DecodesEveryPixel)
{
    const bmptest::BmpOptions& o = GetParam().options;
    Surface picture = testPicture(o.bits);
    TBitmap bitmap;
    bitmap.loadFromMemory(bmptest::EncodeBmp(picture, o));

    ASSERT_EQ(bitmap.Width(), picture.width());
    ASSERT_EQ(bitmap.Height(), picture.height());
    // 16-bit files keep 5 or 6 bits a channel; how they are widened is the
    // decoder's, so allow the low bits to differ.
    int tolerance = o.bits == 16 ? 7 : 0;
    // For example, a channel of 0xF8 stored in 5 bits may come back anywhere from 0xF8 to 0xFF,
    // which is within the tolerance of 7.
    for (int32_t y = 0; y < picture.height(); ++y) {
        for (int32_t x = 0; x < picture.width(); ++x) {
            uint32_t got = bitmap.surface().pixel(x, y);
            uint32_t want = picture.pixel(x, y);
            // Every decoded pixel must be opaque, even for 32-bit files, whose alpha byte
            // EncodeBmp writes as 0.
            ASSERT_EQ(got >> 24, 0xFFu);
            for (int shift : { 0, 8, 16 })
                ASSERT_NEAR(int((got >> shift) & 0xFF), int((want >> shift) & 0xFF), tolerance)
                    << "pixel " << x << "," << y;
        }
    }
    // A palette exists exactly when the file has a colour table, which happens at depths of 8 bits
    // or less.
    EXPECT_EQ(bitmap.Palette() != nullptr, o.bits <= 8);
}

// The BmpOptions fields are, in order, bits, compression, topDown, coreHeader and infoSize.
// Compression 1 and 2 are RLE8 and RLE4 and 3 is bit fields; infoSize 108 and 124 pick the version
// 4 and 5 headers. Each case's name becomes the test's suffix.
INSTANTIATE_TEST_SUITE_P(All, BmpFormats,
    testing::Values(FormatCase { "bits1", { 1, 0, false, false } }, FormatCase { "bits4", { 4, 0, false, false } },
        FormatCase { "bits8", { 8, 0, false, false } }, FormatCase { "rle4", { 4, 2, false, false } },
        FormatCase { "rle8", { 8, 1, false, false } }, FormatCase { "bits16", { 16, 0, false, false } },
        FormatCase { "bits16_565", { 16, 3, false, false } }, FormatCase { "bits24", { 24, 0, false, false } },
        FormatCase { "bits32", { 32, 0, false, false } }, FormatCase { "bits32_fields", { 32, 3, false, false } },
        FormatCase { "topDown8", { 8, 0, true, false } }, FormatCase { "topDown24", { 24, 0, true, false } },
        FormatCase { "core1", { 1, 0, false, true } }, FormatCase { "core4", { 4, 0, false, true } },
        FormatCase { "core8", { 8, 0, false, true } }, FormatCase { "core24", { 24, 0, false, true } },
        FormatCase { "v4bits8", { 8, 0, false, false, 108 } }, FormatCase { "v4bits24", { 24, 0, false, false, 108 } },
        FormatCase { "v4bits16_565", { 16, 3, false, false, 108 } },
        FormatCase { "v5bits24", { 24, 0, false, false, 124 } },
        FormatCase { "v5topDown32", { 32, 0, true, false, 124 } },
        FormatCase { "v5bits16_565", { 16, 3, false, false, 124 } },
        FormatCase { "v5bits32_alphaFields", { 32, 3, false, false, 124 } },
        FormatCase { "v5rle8", { 8, 1, false, false, 124 } }),
    [](const testing::TestParamInfo<FormatCase>& info) { return info.param.name; });

class BitmapFiles : public testing::Test {
protected:
    BmpFileFolder files { "bitmap_test_files" };
    // dir is a reference into files, so it must be declared after files to be initialised from it.
    const std::filesystem::path& dir = files.dir();
    std::string write(const char* name, const std::vector<uint8_t>& bytes) { return files.write(name, bytes); }
};

TEST_F(BitmapFiles, LoadsAFileLikeItsBytes)
{
    Surface picture = testPicture(24);
    TBitmap bitmap;
    // write returns the new file's path as text, which is what LoadFromFile takes.
    bitmap.LoadFromFile(write("ok.bmp", bmptest::EncodeBmp(picture)));
    ASSERT_EQ(bitmap.Width(), 13);
    EXPECT_EQ(bitmap.surface().pixel(12, 6), picture.pixel(12, 6));
}

TEST_F(BitmapFiles, APathBeyondAsciiLoads)
{
    // Paths are UTF-8 text on every platform.
    std::filesystem::path file = dir / u8"絵 ルメロ.bmp";
    std::vector<uint8_t> bytes = bmptest::EncodeBmp(testPicture(24));
    // The file is created through std::filesystem so the name reaches the system as a path; the
    // loader then gets the same name as UTF-8 bytes.
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    std::u8string path = file.u8string();
    TBitmap bitmap;
    bitmap.LoadFromFile(std::string(path.begin(), path.end()));
    EXPECT_EQ(bitmap.Width(), 13);
}

TEST_F(BitmapFiles, AFileOfLengthZeroIsAnEmptyPicture)
{
    TBitmap bitmap;
    // The 4 by 4 size set first shows that an empty file resets the picture rather than keeping
    // it.
    bitmap.SetWidth(4);
    bitmap.SetHeight(4);
    bitmap.LoadFromFile(write("empty.bmp", {}));
    EXPECT_EQ(bitmap.Width(), 0);
    EXPECT_EQ(bitmap.Height(), 0);
    EXPECT_EQ(bitmap.Palette(), nullptr);
}

// Files as ImageMagick writes them today: a 124-byte header, and with an
// alpha channel 32 bits with colour masks. The colour counts, not the alpha.
TEST_F(BitmapFiles, FilesOfACommonToolLoad)
{
    // The test needs convert on the search path, which the shell's command -v reports.
    if (std::system("command -v convert >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "ImageMagick is not installed";
    // The three fills differ only in alpha (opaque, half and fully transparent), and each must
    // load as the same opaque colour.
    for (const char* colour : { "#3366CC", "#3366CC80", "#3366CC00" }) {
        SCOPED_TRACE(colour);
        std::string path = (dir / "magick.bmp").string();
        // Both the colour and the path are quoted for the shell.
        std::string command = std::string("convert -size 13x7 'xc:") + colour + "' '" + path + "'";
        ASSERT_EQ(std::system(command.c_str()), 0);
        TBitmap bitmap;
        bitmap.LoadFromFile(path);
        ASSERT_EQ(bitmap.Width(), 13);
        ASSERT_EQ(bitmap.Height(), 7);
        for (auto [x, y] : { std::pair { 0, 0 }, { 12, 6 }, { 5, 3 } })
            EXPECT_EQ(bitmap.surface().pixel(x, y), 0xFF3366CCu) << x << "," << y;
    }
}

TEST_F(BitmapFiles, AFileThatCannotBeOpenedNamesItsPath)
{
    // Both a path that does not exist and the folder itself fail to open.
    for (std::string path : { (dir / "missing.bmp").string(), dir.string() }) {
        SCOPED_TRACE(path);
        TBitmap bitmap;
        try {
            bitmap.LoadFromFile(path);
            FAIL() << "no error";
        } catch (const PlatformError& e) {
            // The expected message is built around the exact path string that was passed in.
            EXPECT_EQ(std::string(e.what()), "ﾌｧｲﾙ " + path + " は開けません");
        }
    }
}

TEST_F(BitmapFiles, AFailedLoadKeepsTheImage)
{
    TBitmap bitmap;
    // An 8-bit picture is loaded first so that a palette exists and its survival can be checked.
    bitmap.loadFromMemory(bmptest::EncodeBmp(testPicture(8), { 8 }));
    // The bytes are plain text, not a BMP, so loading throws; the two checks after it show that
    // the 13-pixel width and the palette are kept.
    EXPECT_THROW(bitmap.LoadFromFile(write("text.bmp",
                     { 'h', 'e', 'l', 'l', 'o', ' ', 'w', 'o', 'r', 'l', 'd', ',', ' ', 'n', 'o', 't', ' ', 'a', ' ',
                         'b', 'm', 'p' })),
        PlatformError);
    EXPECT_EQ(bitmap.Width(), 13);
    EXPECT_NE(bitmap.Palette(), nullptr);
}

TEST(BitmapSize, WidthThenHeightGivesAWhiteImage)
{
    TBitmap bitmap;
    // A new bitmap is empty, and a width alone leaves the height at 0, so pixels exist only once
    // both are set.
    EXPECT_TRUE(bitmap.Empty());
    bitmap.SetWidth(640);
    EXPECT_EQ(bitmap.Width(), 640);
    EXPECT_EQ(bitmap.Height(), 0);
    bitmap.SetHeight(480);
    ASSERT_EQ(bitmap.Height(), 480);
    for (int32_t y : { 0, 479 })
        for (int32_t x : { 0, 639 })
            EXPECT_EQ(bitmap.surface().pixel(x, y), OpaqueWhite);
}

TEST(BitmapSize, ResizingKeepsTheTopLeftAndWhitensTheRest)
{
    TBitmap bitmap;
    bitmap.SetWidth(2);
    bitmap.SetHeight(2);
    bitmap.surface().fill(0xFF102030);
    // Widening 2 by 2 to 3 by 2 keeps columns 0 and 1 and adds a white column 2.
    bitmap.SetWidth(3);
    EXPECT_EQ(bitmap.surface().pixel(1, 1), 0xFF102030u);
    EXPECT_EQ(bitmap.surface().pixel(2, 1), OpaqueWhite);
}

TEST(BitmapSize, AnImageBeyondTheBoundIsOutOfResources)
{
    // The pairs are 100000 squared, 16384 by 4097, a negative width, a negative height, and
    // INT32_MAX squared, whose product overflows 32 bits.
    for (auto [w, h] : { std::pair { 100000, 100000 }, { 1 << 14, (1 << 12) + 1 }, { -1, 10 }, { 10, -1 },
             { INT32_MAX, INT32_MAX } }) {
        SCOPED_TRACE(testing::Message() << w << "x" << h);
        TBitmap bitmap;
        try {
            // Either setter may throw, so both sit inside the try and only the message is checked.
            bitmap.SetWidth(w);
            bitmap.SetHeight(h);
            FAIL() << "no error";
        } catch (const PlatformError& e) {
            EXPECT_STREQ(e.what(), "ｼｽﾃﾑ ﾘｿｰｽが足りません");
        }
    }
}

} // namespace
