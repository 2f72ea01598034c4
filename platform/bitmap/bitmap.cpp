#include "platform/bitmap/bitmap.h"

#include "platform/bitmap/bitmap_errors.h"
#include "platform/bitmap/bmp_decoder.h"
#include "platform/error.h"
#include "platform/files/file_bytes.h"
#include "platform/raster/blit.h"

#include <new>
#include <stdexcept>

namespace platform {

namespace {

    // The most bytes a BMP file within the image bound can use: 4 bytes per pixel
    // (RLE needs at most 2 per pixel, plus escapes) and room for the headers.
    constexpr int64_t kMaxUsefulFileBytes = kMaxSurfacePixels * 4 + (int64_t(1) << 16);

} // namespace

std::string CannotOpenFileMessage(const std::string& path)
{
    std::string text = kCannotOpenFileText;
    return text.replace(text.find("%s"), 2, path);
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::resize(int32_t width, int32_t height)
{
    if (width == m_image.width() && height == m_image.height())
        return;
    try {
        Surface resized(width, height, kWhitePixel);
        CopyRect(resized, m_image, m_image.bounds());
        m_image = std::move(resized);
    } catch (const std::length_error&) {
        throw PlatformError(kOutOfResourcesText);
    } catch (const std::bad_alloc&) {
        throw PlatformError(kOutOfResourcesText);
    }
}

void TBitmap::SetWidth(int32_t width) { resize(width, m_image.height()); }

void TBitmap::SetHeight(int32_t height) { resize(m_image.width(), height); }

void TBitmap::LoadFromFile(const std::string& path)
{
    FileBytes file;
    try {
        file = readFileStart(path, size_t(kMaxUsefulFileBytes));
    } catch (const std::bad_alloc&) {
        throw PlatformError(kOutOfResourcesText);
    }
    if (file.status == FileBytes::Status::CannotOpen)
        throw PlatformError(CannotOpenFileMessage(path));
    if (file.status == FileBytes::Status::ReadError)
        throw PlatformError(kStreamReadErrorText);
    LoadFromMemory(file.bytes);
}

void TBitmap::LoadFromMemory(std::span<const uint8_t> bytes)
{
    if (bytes.empty()) {
        m_image = Surface();
        m_palette.reset();
        return;
    }
    DecodedBmp decoded = DecodeBmp(bytes);
    m_image = std::move(decoded.image);
    m_palette = decoded.colourTable.empty() ? nullptr
                                            : std::make_unique<TPalette>(TPalette { std::move(decoded.colourTable) });
}

void SelectPalette(Surface&, const TPalette*, bool) { }

} // namespace platform
