/*
 * Decodes BMP bytes with Qt's reader once CheckBmpHeaders has accepted the headers. The result is
 * an opaque 32-bit Surface and the palette, repacked as red in the low byte, then green, then
 * blue. Qt's allocation limit is taken from the largest surface allowed. Failures become a
 * PlatformError with the invalid-bitmap text, or the out-of-resources text when memory runs out.
 */
#include "platform/bitmap/bmp_decoder.h"

#include "platform/bitmap/bitmap_errors.h"
#include "platform/bitmap/bmp_header.h"
#include "platform/error.h"

#include <QBuffer>
#include <QByteArray>
#include <QImage>
#include <QImageReader>

#include <cstring>
#include <new>

namespace platform {

namespace {

    // Qt's limit on what a reader may allocate, in MiB: our own bound in its
    // widest format (4 bytes a pixel) and a little room.
    constexpr int kReaderAllocationLimitMb = int(kMaxSurfacePixels * 4 / (1024 * 1024)) + 1;

    Surface toSurface(const QImage& image)
    {
        // A null result from the conversion is taken as a failed allocation.
        QImage rgb = image.convertToFormat(QImage::Format_RGB32);
        if (rgb.isNull())
            throw PlatformError(kOutOfResourcesText);
        Surface surface(rgb.width(), rgb.height());
        for (int32_t y = 0; y < surface.height(); ++y) {
            const auto* from = reinterpret_cast<const uint32_t*>(rgb.constScanLine(y));
            uint32_t* to = surface.row(y);
            for (int32_t x = 0; x < surface.width(); ++x)
                to[x] = from[x] | 0xFF000000u;
        }
        return surface;
    }

    std::vector<uint32_t> colourTableOf(const QImage& image)
    {
        std::vector<uint32_t> table;
        for (QRgb c : image.colorTable())
            table.push_back(uint32_t(qRed(c)) | (uint32_t(qGreen(c)) << 8) | (uint32_t(qBlue(c)) << 16));
        return table;
    }

} // namespace

DecodedBmp DecodeBmp(std::span<const uint8_t> bytes)
{
    BmpLayout layout = CheckBmpHeaders(bytes);

    // fromRawData wraps `bytes` without copying, so the span must stay valid until reading ends.
    QByteArray data = QByteArray::fromRawData(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size()));
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "bmp");
    reader.setAllocationLimit(kReaderAllocationLimitMb);
    reader.setAutoTransform(false);

    QImage image;
    // A read that succeeds but whose size differs from the header's is treated as an invalid
    // bitmap.
    if (!reader.read(&image) || image.width() != layout.width || image.height() != layout.height)
        throw PlatformError(kInvalidBitmapText);
    try {
        DecodedBmp decoded;
        decoded.colourTable = colourTableOf(image);
        decoded.image = toSurface(image);
        return decoded;
    } catch (const std::bad_alloc&) {
        throw PlatformError(kOutOfResourcesText);
    }
}

} // namespace platform
