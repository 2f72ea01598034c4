// Feeds arbitrary bytes to the BMP loader. Every input must end in a picture
// whose size matches its pixels, or in one of the bitmap object's four error
// texts: never a crash, a hang, or an allocation beyond the image bound.

#include "platform/bitmap/bitmap.h"
#include "platform/bitmap/bitmap_errors.h"
#include "platform/error.h"

#include <cstdlib>
#include <cstring>
#include <span>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    platform::TBitmap bitmap;
    try {
        bitmap.LoadFromMemory(std::span<const uint8_t>(data, size));
    } catch (const PlatformError& e) {
        const char* known[]
            = { platform::kStreamReadErrorText, platform::kInvalidBitmapText, platform::kOutOfResourcesText };
        for (const char* text : known)
            if (std::strcmp(e.what(), text) == 0)
                return 0;
        std::abort();
    }
    const platform::Surface& s = bitmap.surface();
    if (size > 0 && (s.width() <= 0 || s.height() <= 0))
        std::abort();
    if (int64_t(s.width()) * s.height() > platform::kMaxSurfacePixels)
        std::abort();
    // Touch the last pixel so that a short image shows up under the sanitizer.
    if (!s.isEmpty() && (s.pixel(s.width() - 1, s.height() - 1) >> 24) != 0xFF)
        std::abort();
    return 0;
}
