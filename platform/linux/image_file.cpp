/*
 * Writes a Surface as PNG and reads a picture file into an opaque Surface, both through Qt's image
 * classes.
 */
#include "platform/bitmap/image_file.h"

#include "platform/bitmap/bitmap_errors.h"
#include "platform/error.h"
#include "platform/files/file_bytes.h"

#include <QImage>
#include <QImageReader>
#include <QString>

namespace platform {

void SavePng(const Surface& surface, const std::string& path)
{
    // The surface's rows already have the layout of Format_RGB32.
    QImage image(reinterpret_cast<const uchar*>(surface.data()), surface.width(), surface.height(),
        qsizetype(surface.strideBytes()), QImage::Format_RGB32);
    // The QImage wraps the surface's memory without copying it; an empty surface throws.
    if (surface.isEmpty() || !image.save(QString::fromStdString(path), "PNG"))
        throw PlatformError("cannot write " + path);
}

Surface LoadPictureFile(const std::string& path)
{
    // The image library would wait on a named pipe; only a regular file is read.
    if (!FileReader(path).isOpen())
        throw PlatformError(CannotOpenFileMessage(path));
    QImageReader reader(QString::fromStdString(path));
    QSize size = reader.size();
    // A size read from the file's header is checked before decoding; when none is known, the
    // allocation limit below still bounds the decode.
    if (size.isValid() && !SurfaceSizeAllowed(size.width(), size.height()))
        throw PlatformError(OutOfResourcesText);
    // The limit is in megabytes: four bytes a pixel, plus one so the division never rounds it
    // below the largest surface.
    reader.setAllocationLimit(int(MaxSurfacePixels * 4 / (1024 * 1024)) + 1);
    QImage image = reader.read().convertToFormat(QImage::Format_RGB32);
    if (image.isNull())
        throw PlatformError(CannotOpenFileMessage(path));
    Surface surface(image.width(), image.height());
    for (int32_t y = 0; y < surface.height(); ++y) {
        const auto* from = reinterpret_cast<const uint32_t*>(image.constScanLine(y));
        for (int32_t x = 0; x < surface.width(); ++x)
            surface.row(y)[x] = from[x] | 0xFF000000u;
    }
    return surface;
}

} // namespace platform
