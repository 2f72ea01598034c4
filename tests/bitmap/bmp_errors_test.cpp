/*
 * Tests that TBitmap::loadFromMemory rejects damaged BMP data with the text the user sees and
 * leaves the bitmap empty. Each case starts from a small valid file built by EncodeBmp, then cuts
 * it short or overwrites a header field with cut, with32 and with16. It expects one of three
 * texts: ReadError for data that ends too soon, Invalid for a header the decoder refuses, and
 * Resources for a size past the bound. A last test feeds many cut and corrupted RLE files and
 * accepts either a whole picture or one of those texts.
 */
#include "platform/bitmap/bitmap.h"
#include "platform/error.h"
#include "tests/bitmap/bmp_builder.h"

#include <gtest/gtest.h>

#include <functional>

using bmptest::Set32;
using platform::Surface;
using platform::TBitmap;

namespace {

// These texts are compared byte for byte with what() of the thrown PlatformError, so they must
// match the decoder's exactly.
const std::string ReadError = "ｽﾄﾘｰﾑからの読み込みｴﾗｰ";
const std::string Invalid = "ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です";
const std::string Resources = "ｼｽﾃﾑ ﾘｿｰｽが足りません";

std::vector<uint8_t> valid(int bits = 24, uint32_t compression = 0)
{
    // A 5 by 4 picture of two colours, so the 4-bit and 8-bit encodings use two palette entries.
    Surface s(5, 4, 0xFF204060);
    s.setPixel(1, 1, 0xFF000000);
    // The file is bottom-up with a 40-byte header; at 24 bits a row is 15 bytes padded to 16, so
    // the pixels take 64 bytes and the file 14 + 40 + 64 = 118.
    return bmptest::EncodeBmp(s, { bits, compression, false, false });
}

std::vector<uint8_t> cut(std::vector<uint8_t> b, size_t size)
{
    // A larger size pads with zero bytes instead of cutting.
    b.resize(size);
    return b;
}

std::vector<uint8_t> with32(std::vector<uint8_t> b, size_t at, uint32_t v)
{
    Set32(b, at, v);
    return b;
}

std::vector<uint8_t> with16(std::vector<uint8_t> b, size_t at, uint16_t v)
{
    // The value is stored low byte first, as the BMP fields are.
    b[at] = uint8_t(v);
    b[at + 1] = uint8_t(v >> 8);
    return b;
}

// Offsets in the headers: 10 pixel offset, 14 info size, 18 width, 22 height,
// 28 bits per pixel, 30 compression, 46 colours used.
struct ErrorCase {
    const char* name;
    // A function rather than bytes, so each run builds a fresh copy.
    std::function<std::vector<uint8_t>()> bytes;
    std::string message;
};

class BmpErrors : public testing::TestWithParam<ErrorCase> { };

TEST_P(BmpErrors, RaisesTheTextTheUserSees)
{
    TBitmap bitmap;
    try {
        bitmap.loadFromMemory(GetParam().bytes());
        FAIL() << "loaded " << bitmap.Width() << "x" << bitmap.Height();
    } catch (const PlatformError& e) {
        EXPECT_EQ(std::string(e.what()), GetParam().message);
    }
    // A new bitmap starts empty, so this shows that a failed load stores nothing.
    EXPECT_TRUE(bitmap.Empty());
}

// Data that ends before a field gives ReadError: 1 and 13 bytes are short of the 14-byte file
// header, 16 stops inside the info size, 40 inside the info header that ends at 54, and 114 inside
// a 108-byte header. A header the decoder refuses gives Invalid, as do 200 bytes without BM. Sizes
// past the bound give Resources, including height 0x80000000 and 0x7FFFFFFF squared. rleTopDown
// gives an RLE8 file a negative height, and tooManyColours claims 300 colours at 8 bits.
INSTANTIATE_TEST_SUITE_P(All, BmpErrors,
    testing::Values(ErrorCase { "oneByte", [] { return cut(valid(), 1); }, ReadError },
        ErrorCase { "thirteenBytes", [] { return cut(valid(), 13); }, ReadError },
        ErrorCase { "thirteenBytesOfText", [] { return std::vector<uint8_t>(13, 'x'); }, ReadError },
        ErrorCase { "noInfoSize", [] { return cut(valid(), 16); }, ReadError },
        ErrorCase { "infoHeaderCut", [] { return cut(valid(), 40); }, ReadError },
        ErrorCase { "notBM", [] { return std::vector<uint8_t>(200, 'x'); }, Invalid },
        ErrorCase { "infoHeader64", [] { return with32(valid(), 14, 64); }, Invalid },
        ErrorCase { "infoHeader56", [] { return with32(valid(), 14, 56); }, Invalid },
        ErrorCase { "infoHeader108Cut", [] { return cut(with32(valid(), 14, 108), 14 + 100); }, ReadError },
        ErrorCase { "infoHeader124Cut",
            [] {
                // A 124-byte header needs 14 + 124 bytes, and 137 is one byte short.
                return cut(bmptest::EncodeBmp(Surface(2, 2), { 24, 0, false, false, 124 }), 14 + 123);
            },
            ReadError },
        ErrorCase { "v5Png",
            [] {
                // Offset 30 holds the compression, and this case sets 5 in a version 5 header.
                return with32(bmptest::EncodeBmp(Surface(2, 2), { 24, 0, false, false, 124 }), 30, 5);
            },
            Invalid },
        ErrorCase { "infoHeader0", [] { return with32(valid(), 14, 0); }, Invalid },
        ErrorCase { "widthZero", [] { return with32(valid(), 18, 0); }, Invalid },
        ErrorCase { "widthNegative", [] { return with32(valid(), 18, uint32_t(-5)); }, Invalid },
        ErrorCase { "heightZero", [] { return with32(valid(), 22, 0); }, Invalid },
        ErrorCase { "huge", [] { return with32(with32(valid(), 18, 100000), 22, 100000); }, Resources },
        ErrorCase {
            "hugeTopDown", [] { return with32(with32(valid(), 18, 100000), 22, uint32_t(-100000)); }, Resources },
        ErrorCase { "heightMostNegative", [] { return with32(valid(), 22, 0x80000000u); }, Resources },
        ErrorCase {
            "overflowingProduct", [] { return with32(with32(valid(), 18, 0x7FFFFFFF), 22, 0x7FFFFFFF); }, Resources },
        ErrorCase { "depth7", [] { return with16(valid(), 28, 7); }, Invalid },
        ErrorCase { "compressionJpeg", [] { return with32(valid(), 30, 4); }, Invalid },
        ErrorCase { "rle8At24Bits", [] { return with32(valid(), 30, 1); }, Invalid },
        ErrorCase { "rleTopDown", [] { return with32(valid(8, 1), 22, uint32_t(-4)); }, Invalid },
        ErrorCase { "tooManyColours", [] { return with32(valid(8), 46, 300); }, Invalid },
        ErrorCase { "colourTablePastEnd", [] { return cut(valid(8), 14 + 40 + 100); }, ReadError },
        ErrorCase { "pixelsCut", [] { return cut(valid(), valid().size() - 1); }, ReadError },
        ErrorCase { "pixelOffsetPastEnd", [] { return with32(valid(), 10, 0xFFFFFFF0u); }, ReadError },
        ErrorCase { "coreTooLarge",
            [] {
                std::vector<uint8_t> b = bmptest::EncodeBmp(Surface(3, 3), { 24, 0, false, true });
                // A core header holds width and height as 16-bit fields at 18 and 20, so 0xFFFF
                // each is the largest it can state, and it must still be refused.
                return with16(with16(b, 18, 0xFFFF), 20, 0xFFFF);
            },
            Resources }),
    [](const testing::TestParamInfo<ErrorCase>& info) { return info.param.name; });

// Compressed pixels cannot be checked for length before decoding. Whatever a
// damaged RLE stream holds, loading ends with a picture of the header's size or
// with one of the texts above, never a crash.
TEST(BmpDamagedRle, EndsWithAPictureOrAnError)
{
    // Compression 1 is RLE8 on an 8-bit file and 2 is RLE4 on a 4-bit one.
    for (uint32_t compression : { 1u, 2u }) {
        std::vector<uint8_t> good = valid(compression == 1 ? 8 : 4, compression);
        // EncodeBmp ends RLE data with the last row's end-of-line and then end-of-picture, 2 bytes
        // each, so pixels is where that end-of-line starts.
        size_t pixels = good.size() - 4;
        // Sizes run from 6 bytes before that marker to the whole file, so the cut falls inside the
        // last row's runs or inside either marker, or nothing is cut.
        for (size_t size = pixels - 6; size <= good.size(); ++size) {
            for (uint8_t junk : { 0x00, 0x01, 0x02, 0xFF }) {
                std::vector<uint8_t> bytes = cut(good, size);
                // When the cut keeps the marker's first byte, junk replaces it; e.g. 0xFF turns
                // the end-of-line into a run of 255 pixels of index 0, far past the 5-pixel row.
                if (size > pixels)
                    bytes[pixels] = junk;
                SCOPED_TRACE(testing::Message() << "compression " << compression << " size " << size);
                TBitmap bitmap;
                try {
                    bitmap.loadFromMemory(bytes);
                    // A picture that loads must have the header's size, whatever the stream held.
                    EXPECT_EQ(bitmap.Width(), 5);
                    EXPECT_EQ(bitmap.Height(), 4);
                } catch (const PlatformError& e) {
                    EXPECT_TRUE(e.what() == Invalid || e.what() == ReadError) << e.what();
                }
            }
        }
    }
}

} // namespace
