#include "platform/bitmap/bmp_header.h"

#include "platform/bitmap/bitmap_errors.h"
#include "platform/error.h"
#include "platform/raster/surface.h"

namespace platform {

namespace {

    constexpr size_t kFileHeaderSize = 14;
    constexpr uint32_t kCoreHeaderSize = 12;
    constexpr uint32_t kInfoHeaderSize = 40;
    // The version 4 and 5 headers extend the 40-byte one with the colour masks
    // (used with bit fields), then colour space and profile data, ignored here.
    constexpr uint32_t kV4HeaderSize = 108;
    constexpr uint32_t kV5HeaderSize = 124;
    constexpr size_t kBitFieldMasksSize = 12;

    enum Compression : uint32_t { kNone = 0, kRle8 = 1, kRle4 = 2, kBitFields = 3 };

    uint16_t readU16(std::span<const uint8_t> b, size_t at) { return uint16_t(b[at] | (b[at + 1] << 8)); }

    uint32_t readU32(std::span<const uint8_t> b, size_t at)
    {
        return uint32_t(b[at]) | (uint32_t(b[at + 1]) << 8) | (uint32_t(b[at + 2]) << 16) | (uint32_t(b[at + 3]) << 24);
    }

    [[noreturn]] void fail(const char* text) { throw PlatformError(text); }

    void need(uint64_t available, uint64_t size)
    {
        if (available < size)
            fail(kStreamReadErrorText);
    }

    void need(std::span<const uint8_t> bytes, uint64_t size) { need(uint64_t(bytes.size()), size); }

    bool depthKnown(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 16 || bits == 24 || bits == 32; }

    bool compressionFits(uint32_t compression, int bits, bool topDown)
    {
        switch (compression) {
        case kNone:
            return true;
        case kRle8:
            return bits == 8 && !topDown;
        case kRle4:
            return bits == 4 && !topDown;
        case kBitFields:
            return bits == 16 || bits == 32;
        default:
            return false;
        }
    }

} // namespace

BmpLayout CheckBmpHeaders(std::span<const uint8_t> bytes) { return CheckBmpHeaders(bytes, bytes.size()); }

BmpLayout CheckBmpHeaders(std::span<const uint8_t> bytes, uint64_t fileSize)
{
    if (bytes.size() > fileSize)
        bytes = bytes.first(size_t(fileSize));
    need(bytes, kFileHeaderSize);
    if (bytes[0] != 'B' || bytes[1] != 'M')
        fail(kInvalidBitmapText);
    need(bytes, kFileHeaderSize + 4);
    uint32_t infoSize = readU32(bytes, kFileHeaderSize);
    if (infoSize != kCoreHeaderSize && infoSize != kInfoHeaderSize && infoSize != kV4HeaderSize
        && infoSize != kV5HeaderSize)
        fail(kInvalidBitmapText);
    need(bytes, kFileHeaderSize + infoSize);

    BmpLayout layout;
    layout.infoSize = infoSize;
    const size_t info = kFileHeaderSize;
    int64_t height = 0;
    uint32_t coloursUsed = 0;
    layout.coreHeader = infoSize == kCoreHeaderSize;
    if (layout.coreHeader) {
        layout.width = readU16(bytes, info + 4);
        height = readU16(bytes, info + 6);
        layout.bitsPerPixel = readU16(bytes, info + 10);
    } else {
        layout.width = int32_t(readU32(bytes, info + 4));
        height = int32_t(readU32(bytes, info + 8));
        layout.bitsPerPixel = readU16(bytes, info + 14);
        layout.compression = readU32(bytes, info + 16);
        coloursUsed = readU32(bytes, info + 32);
    }
    layout.topDown = height < 0;
    height = height < 0 ? -height : height;

    if (layout.width <= 0 || height == 0 || !depthKnown(layout.bitsPerPixel))
        fail(kInvalidBitmapText);
    if (!SurfaceSizeAllowed(layout.width, height))
        fail(kOutOfResourcesText);
    layout.height = int32_t(height);
    if (!compressionFits(layout.compression, layout.bitsPerPixel, layout.topDown))
        fail(kInvalidBitmapText);

    if (layout.bitsPerPixel <= 8) {
        uint32_t most = 1u << layout.bitsPerPixel;
        if (coloursUsed > most)
            fail(kInvalidBitmapText);
        layout.colourCount = int(coloursUsed == 0 ? most : coloursUsed);
    }
    uint64_t tableEnd = kFileHeaderSize + infoSize;
    if (layout.compression == kBitFields && infoSize == kInfoHeaderSize)
        tableEnd += kBitFieldMasksSize;
    tableEnd += uint64_t(layout.colourCount) * (layout.coreHeader ? 3 : 4);
    need(bytes, tableEnd);

    // The file header says where the pixels begin; writers may leave a gap
    // after the colour table, but the pixels cannot begin inside it.
    uint64_t offset = readU32(bytes, 10);
    need(fileSize, offset);
    layout.pixelOffset = size_t(offset < tableEnd ? tableEnd : offset);
    if (layout.compression == kNone || layout.compression == kBitFields) {
        uint64_t rowBytes = (uint64_t(layout.width) * uint64_t(layout.bitsPerPixel) + 31) / 32 * 4;
        need(fileSize, layout.pixelOffset + rowBytes * uint64_t(layout.height));
    }
    return layout;
}

} // namespace platform
