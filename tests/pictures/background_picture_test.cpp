/*
 * Tests the background picture steps of the window's creation, which all work on one SaverFields:
 * EarlyLoadBackground, CreatePictures, LoadBackgroundFile and PaintBackgroundGradient. Each test
 * sets ImageMode and BackBmpPath, runs the steps through prepare, and then checks FileBitmap,
 * BackBitmap and ScreenShot. Mode 1 stretches a file over the picture, mode 0 paints a gradient
 * pattern, and mode 2 gives a picture with a size but no pixels. Other modes, or no usable file,
 * leave the picture white. Failures arrive as PlatformError, either from the early load or from
 * creating the pictures.
 */
#include "saver/core/background_picture.h"

#include "platform/bitmap/bitmap.h"
#include "platform/error.h"
#include "platform/raster/surface.h"
#include "saver/core/gradient.h"
#include "tests/bitmap/bmp_builder.h"
#include "tests/bitmap/bmp_file_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using platform::OpaqueWhite;
using platform::Surface;

namespace {

class BackgroundPicture : public testing::Test {
protected:
    BmpFileFolder files { "background_picture_test" };
    // dir refers into files, so it must stay declared after files; members are initialised in
    // declaration order.
    const std::filesystem::path& dir = files.dir();
    SaverFields fields;

    std::string write(const char* name, const std::vector<uint8_t>& bytes) { return files.write(name, bytes); }

    // The picture steps of the window's creation, in their order.
    void prepare(int32_t width, int32_t height)
    {
        // The early load runs before CreatePictures, so a bad file throws before either picture
        // exists, as AnUnreadableFileFailsBeforeThePicturesExist expects.
        EarlyLoadBackground(fields);
        CreatePictures(fields, width, height);
        LoadBackgroundFile(fields);
        PaintBackgroundGradient(fields, 2);
    }

    bool allWhite() const
    {
        // Needs BackBitmap to be set, so it is only called after prepare.
        const Surface& s = fields.BackBitmap->surface();
        for (int32_t y = 0; y < s.height(); ++y)
            for (int32_t x = 0; x < s.width(); ++x)
                if (s.pixel(x, y) != OpaqueWhite)
                    return false;
        return true;
    }
};

TEST_F(BackgroundPicture, AFileIsStretchedOverTheWholeScreen)
{
    Surface file(100, 50);
    // Red holds x*2 and blue holds y*5, so every source pixel differs and both fit a byte: x=99
    // gives 198 and y=49 gives 245.
    for (int32_t y = 0; y < 50; ++y)
        for (int32_t x = 0; x < 100; ++x)
            file.setPixel(x, y, 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 5));
    fields.ImageMode = 1;
    fields.BackBmpPath = write("picture.bmp", bmptest::EncodeBmp(file));
    prepare(1024, 768);

    EXPECT_EQ(fields.FileBitmap->Width(), 100);
    const Surface& back = fields.BackBitmap->surface();
    ASSERT_EQ(back.width(), 1024);
    ASSERT_EQ(back.height(), 768);
    // The expected pixel is nearest-neighbour by integer division: x=1023 takes source column
    // 1023*100/1024 = 99, and y=767 takes row 767*50/768 = 49.
    for (int32_t y = 0; y < 768; ++y)
        for (int32_t x = 0; x < 1024; ++x)
            ASSERT_EQ(back.pixel(x, y), file.pixel(x * 100 / 1024, y * 50 / 768)) << x << "," << y;
}

TEST_F(BackgroundPicture, NoFileNoGradientLeavesItWhite)
{
    struct Case {
        const char* name;
        int32_t mode;
        bool emptyFile;
    } cases[] = { { "bmp without path", 1, false }, { "file of length 0", 1, true }, { "screen", 2, false },
        { "unknown mode", 7, false } };
    // The cases share the fixture's fields, so each prepare starts from what the previous case
    // left behind.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fields.ImageMode = c.mode;
        // The zero-length case writes an empty file; the other cases give an empty path.
        fields.BackBmpPath = c.emptyFile ? write("empty.bmp", {}) : "";
        prepare(40, 30);
        EXPECT_EQ(fields.BackBitmap->Width(), 40);
        EXPECT_EQ(fields.BackBitmap->Height(), 30);
        EXPECT_TRUE(allWhite());
        EXPECT_EQ(fields.ScreenShot, nullptr);
    }
}

TEST_F(BackgroundPicture, RgbModePaintsTheGivenPattern)
{
    fields.ImageMode = 0;
    prepare(16, 600);
    // Pattern 2 runs in rows of 2 pixels, so y=599 lies in stripe 599/2 = 299, and any x gives the
    // same colour.
    EXPECT_EQ(fields.BackBitmap->surface().pixel(3, 599), platform::PixelFromColour(GradientStripeColour(2, 299)));
}

// An unreadable file stops the creation at the early load, before either
// picture exists.
TEST_F(BackgroundPicture, AnUnreadableFileFailsBeforeThePicturesExist)
{
    // The file holds only words and no bitmap header, so the bitmap error message is expected,
    // while the missing file's message names its path.
    std::string text = write("notes.bmp",
        { 'j', 'u', 's', 't', ' ', 's', 'o', 'm', 'e', ' ', 'w', 'o', 'r', 'd', 's', ' ', 'a', 'n', 'd', ' ', 'm', 'o',
            'r', 'e' });
    std::string missing = (dir / "missing.bmp").string();
    struct Case {
        std::string path, message;
    } cases[] = { { text, "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です" }, { missing, "ﾌｧｲﾙ " + missing + " は開けません" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // A fresh SaverFields per case, so the null checks see nothing set by the fixture or an
        // earlier case.
        SaverFields f;
        f.ImageMode = 1;
        f.BackBmpPath = c.path;
        try {
            EarlyLoadBackground(f);
            FAIL() << "no error";
        } catch (const PlatformError& e) {
            EXPECT_EQ(e.what(), c.message);
        }
        EXPECT_EQ(f.FileBitmap, nullptr);
        EXPECT_EQ(f.BackBitmap, nullptr);
    }
}

TEST_F(BackgroundPicture, AScreenTooLargeForAnImageIsOutOfResourcesInEveryMode)
{
    for (int32_t mode : { 0, 1, 2 }) {
        SCOPED_TRACE(mode);
        fields.ImageMode = mode;
        try {
            // CreatePictures is called directly, without the early load, at 10^10 pixels, and
            // every mode must report the same shortage.
            CreatePictures(fields, 100000, 100000);
            FAIL() << "no error";
        } catch (const PlatformError& e) {
            EXPECT_STREQ(e.what(), "ｼｽﾃﾑ ﾘｿｰｽが足りません");
        }
    }
}

// The spots show the snapshot in SCREEN mode: the screen-size picture that
// nobody reads has its size but no pixels.
TEST_F(BackgroundPicture, ScreenModeHoldsNoPixelsForThePictureNobodyReads)
{
    fields.ImageMode = 2;
    prepare(1920, 1080);
    EXPECT_EQ(fields.BackBitmap->Width(), 1920);
    EXPECT_EQ(fields.BackBitmap->Height(), 1080);
    EXPECT_TRUE(fields.BackBitmap->surface().isEmpty());
}

} // namespace
