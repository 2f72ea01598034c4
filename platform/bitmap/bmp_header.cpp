/*
 * Checks a BMP file's 14-byte file header, its info header (the 12-byte core form or the 40, 108
 * or 124-byte forms) and the extent of its colour table, and returns a BmpLayout that a decoder
 * can rely on. Fields are read little-endian from a byte span, and each read comes after a length
 * check that throws the stream read error when the bytes are too short. The order of checks
 * matters: the signature and info size come first, then the dimensions and depth, then the table
 * size and the pixel offset.
 */
#include "platform/bitmap/bmp_header.h"

#include "platform/bitmap/bitmap_errors.h"
#include "platform/error.h"
#include "platform/raster/surface.h"

namespace platform {

namespace {

    constexpr size_t FileHeaderSize = 14;
    constexpr uint32_t CoreHeaderSize = 12;
    constexpr uint32_t InfoHeaderSize = 40;
    // The version 4 and 5 headers extend the 40-byte one with the colour masks
    // (used with bit fields), then colour space and profile data, ignored here.
    constexpr uint32_t V4HeaderSize = 108;
    constexpr uint32_t V5HeaderSize = 124;
    constexpr size_t BitFieldMasksSize = 12;

    enum Compression : uint32_t { Uncompressed = 0, Rle8 = 1, Rle4 = 2, BitFields = 3 };

    // Little-endian; the caller must already have checked with need() that bytes at+1 lie inside
    // the span.
    uint16_t readU16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

    uint32_t readU32(std::span<const uint8_t> b, size_t at)
    {
        return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
    }

    [[noreturn]] void fail(const char* text) { throw PlatformError(text); }

    // Compares in 64 bits, so sums such as FileHeaderSize + infoSize or offset + rows cannot wrap
    // before the comparison.
    void need(uint64_t available, uint64_t size)
    {
        if (available < size)
            fail(StreamReadErrorText);
    }

    void need(std::span<const uint8_t> bytes, uint64_t size) { need(uint64_t(bytes.size()), size); }

    bool depthKnown(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

    // RLE streams are only accepted bottom-up, RLE8 only at 8 bits and RLE4 only at 4 bits, while
    // bit fields need 16 or 32 bits.
    bool compressionFits(uint32_t compression, int bits, bool topDown)
    {
        switch (compression) {
        case Uncompressed:
            return true;
        case Rle8:
            return bits == 8 && !topDown;
        case Rle4:
            return bits == 4 && !topDown;
        case BitFields:
            return bits == 16 || bits == 32;
        default:
            return false;
        }
    }

} // namespace

BmpLayout CheckBmpHeaders(std::span<const uint8_t> bytes) { return CheckBmpHeaders(bytes, bytes.size()); }

BmpLayout CheckBmpHeaders(std::span<const uint8_t> bytes, uint64_t fileSize)
{
    // Bytes past the stated file size are cut off, so no header field is read from beyond the
    // file's end.
    if (bytes.size() > fileSize)
        bytes = bytes.first(size_t(fileSize));
    need(bytes, FileHeaderSize);
    if (bytes[0] != 'B' || bytes[1] != 'M')
        fail(InvalidBitmapText);
    need(bytes, FileHeaderSize + 4);
    uint32_t infoSize = readU32(bytes, FileHeaderSize);
    if (infoSize != CoreHeaderSize && infoSize != InfoHeaderSize && infoSize != V4HeaderSize
        && infoSize != V5HeaderSize)
        fail(InvalidBitmapText);
    // infoSize is one of the four known values at this point, so this asks for at most 14 + 124
    // bytes.
    need(bytes, FileHeaderSize + infoSize);

    BmpLayout layout;
    layout.infoSize = infoSize;
    const size_t info = FileHeaderSize;
    int64_t height = 0;
    uint32_t coloursUsed = 0;
    layout.coreHeader = infoSize == CoreHeaderSize;
    if (layout.coreHeader) {
        // The core header holds unsigned 16-bit sizes, so its height is never negative and topDown
        // stays false.
        layout.width = readU16(bytes, info + 4);
        height = readU16(bytes, info + 6);
        layout.bitsPerPixel = readU16(bytes, info + 10);
    } else {
        layout.width = int32_t(readU32(bytes, info + 4));
        // Height is read as a signed 32-bit value into 64 bits, so negating even -2147483648 does
        // not overflow.
        height = int32_t(readU32(bytes, info + 8));
        layout.bitsPerPixel = readU16(bytes, info + 14);
        layout.compression = readU32(bytes, info + 16);
        // A value of 0 here means the full count for the depth, as resolved below.
        coloursUsed = readU32(bytes, info + 32);
    }
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;

    if (layout.width <= 0 || height == 0 || !depthKnown(layout.bitsPerPixel))
        fail(InvalidBitmapText);
    if (!SurfaceSizeAllowed(layout.width, height))
        fail(OutOfResourcesText);
    layout.height = int32_t(height);
    if (!compressionFits(layout.compression, layout.bitsPerPixel, layout.topDown))
        fail(InvalidBitmapText);

    // For example, at 4 bits most is 16: a count of 0 gives 16 entries and a count of 20 fails.
    // Depths above 8 keep colourCount at 0, so no table is counted for them.
    if (layout.bitsPerPixel <= 8) {
        uint32_t most = 1u << layout.bitsPerPixel;
        if (coloursUsed > most)
            fail(InvalidBitmapText);
        layout.colourCount = int(coloursUsed == 0 ? most : coloursUsed);
    }
    uint64_t tableEnd = FileHeaderSize + infoSize;
    // With the 40-byte header the three 4-byte masks follow it, while the 108 and 124-byte headers
    // hold them inside.
    if (layout.compression == BitFields && infoSize == InfoHeaderSize)
        tableEnd += BitFieldMasksSize;
    // Core entries take 3 bytes and the others 4; for example, 8 bits with a 40-byte header and
    // 256 colours ends at 14 + 40 + 1024 = 1078.
    tableEnd += uint64_t(layout.colourCount) * (layout.coreHeader ? 3 : 4);
    need(bytes, tableEnd);

    // The file header says where the pixels begin; writers may leave a gap
    // after the colour table, but the pixels cannot begin inside it.
    uint64_t offset = readU32(bytes, 10);
    // The stated offset must lie within the file, and an offset inside the headers or table is
    // moved up to the table's end.
    need(fileSize, offset);
    layout.pixelOffset = size_t(offset < tableEnd ? tableEnd : offset);
    if (layout.compression == Uncompressed || layout.compression == BitFields) {
        // Each row is padded to a multiple of 4 bytes: width 3 at 24 bits gives (72 + 31) / 32 * 4
        // = 12 bytes. Only uncompressed data has a length known in advance.
        uint64_t rowBytes = (uint64_t(layout.width) * uint64_t(layout.bitsPerPixel) + 31) / 32 * 4;
        need(fileSize, layout.pixelOffset + rowBytes * uint64_t(layout.height));
    }
    return layout;
}

} // namespace platform
