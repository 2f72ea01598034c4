// Feeds arbitrary bytes to the BMP loader. Every input must end in a picture
// whose size matches its pixels, or in one of the bitmap object's four error
// texts: never a crash, a hang, or an allocation beyond the image bound.
//
// The bytes are drawn onto a small screen picture a row at a time, as the
// saver draws a file, and loaded whole as well. Only the headers of a
// picture claimed beyond DecodedPixels are checked: decoding one pixel costs
// the same at any size, and a fuzzer that spends a second on each huge claim
// finds nothing more (the hostile-file tests and benchmark cover those).

#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/bitmap_errors.h"
#include "platform/bitmap/bmp_decoder.h"
#include "platform/error.h"

#include <cstdlib>
#include <cstring>
#include <span>

namespace {

constexpr int64_t DecodedPixels = int64_t(1) << 18;

void check(bool condition)
{
    if (!condition)
        std::abort();
}

void checkKnownError(const PlatformError& e)
{
    const char* known[] = { platform::StreamReadErrorText, platform::InvalidBitmapText, platform::OutOfResourcesText };
    for (const char* text : known)
        if (std::strcmp(e.what(), text) == 0)
            return;
    std::abort();
}

void checkOpaque(const platform::Surface& s)
{
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x)
            check((s.pixel(x, y) >> 24) == 0xFF);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::span<const uint8_t> bytes(data, size);
    if (size == 0)
        return 0;
    int64_t pixels = 0;
    try {
        platform::BmpMemorySource source(bytes);
        platform::BmpDecoder decoder(source);
        const platform::BmpLayout& layout = decoder.headers().layout;
        pixels = int64_t(layout.width) * layout.height;
        check(layout.width > 0 && layout.height > 0 && pixels <= platform::MaxSurfacePixels);
        if (pixels > DecodedPixels)
            return 0;
        platform::Surface screen(23, 17, 0x00000000u);
        platform::RowStretcher rows(screen, layout.width, layout.height);
        decoder.decodeInto(rows);
        checkOpaque(screen); // every row reached the picture
    } catch (const PlatformError& e) {
        checkKnownError(e);
        return 0;
    }
    platform::TBitmap bitmap;
    try {
        bitmap.loadFromMemory(bytes);
    } catch (const PlatformError& e) {
        checkKnownError(e);
        return 0;
    }
    const platform::Surface& s = bitmap.surface();
    check(s.width() == bitmap.Width() && s.height() == bitmap.Height() && !s.isEmpty());
    checkOpaque(s);
    return 0;
}
