#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace platform {

// What the headers of a Windows BMP file say, once they have passed the
// checks of CheckBmpHeaders.
struct BmpLayout {
    int32_t width = 0;
    int32_t height = 0; // always positive; see topDown
    bool topDown = false;
    int bitsPerPixel = 0;
    uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields
    bool coreHeader = false; // the 12-byte info header
    int colourCount = 0; // entries of the colour table
    uint32_t infoSize = 0; // 12, 40, 108 or 124
    size_t pixelOffset = 0; // where the pixel data begins
};

// The most bytes the headers, the bit field masks and the colour table can
// take: what CheckBmpHeaders needs of a file's start.
inline constexpr size_t MaxBmpHeaderBytes = 14 + 124 + 12 + 256 * 4;

// Checks the file header, the info header and the colour table of a BMP
// file's bytes before any decoder sees them, and throws PlatformError with the
// bitmap object's texts:
// - shorter than a header it must hold: the stream read error (the 14-byte
//   file header, the info header's size field, the info header, the bit field
//   masks, the colour table, or the uncompressed pixel rows);
// - no "BM", an info header not 12, 40, 108 or 124 bytes long, a width of 0 or
//   less, a height of 0, an unknown bit depth or compression, or more colours
//   than the depth allows: the invalid bitmap error;
// - more than MaxSurfacePixels pixels: the out-of-resources error.
// An empty byte sequence is not checked here: it loads as an empty picture.
BmpLayout CheckBmpHeaders(std::span<const uint8_t> bytes);

// The same checks on the first bytes of a file of `fileSize` bytes: `start`
// holds the file's first min(fileSize, MaxBmpHeaderBytes) bytes or more, so
// a file is checked before it is read on.
BmpLayout CheckBmpHeaders(std::span<const uint8_t> start, uint64_t fileSize);

} // namespace platform
