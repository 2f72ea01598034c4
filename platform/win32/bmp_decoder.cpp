#include "platform/bitmap/bmp_decoder.h"

#include "platform/bitmap/bitmap_errors.h"
#include "platform/bitmap/bmp_header.h"
#include "platform/error.h"

#include <windows.h>

#include <cstring>
#include <new>

namespace platform {

namespace {

    constexpr size_t kFileHeaderSize = 14;

    // A BITMAPINFO with room for the largest colour table, or for the three
    // masks of a bit-field picture.
    struct SourceInfo {
        BITMAPINFOHEADER header;
        RGBQUAD colours[256];
    };

    // The picture's own header in the 40-byte form GDI reads best, built from
    // what the checks found: 12-byte headers with their 3-byte colours, and
    // version 4 and 5 headers, whose colour space data is not used.
    SourceInfo sourceInfoOf(std::span<const uint8_t> bytes, const BmpLayout& layout, std::vector<uint32_t>& table)
    {
        SourceInfo info {};
        info.header.biSize = sizeof(BITMAPINFOHEADER);
        info.header.biWidth = layout.width;
        info.header.biHeight = layout.topDown ? -layout.height : layout.height;
        info.header.biPlanes = 1;
        info.header.biBitCount = WORD(layout.bitsPerPixel);
        info.header.biCompression = layout.compression;
        info.header.biSizeImage = DWORD(bytes.size() - layout.pixelOffset);
        info.header.biClrUsed = DWORD(layout.colourCount);

        // Bit field masks follow the first 40 bytes of the info header: after
        // a 40-byte header, or inside a version 4 or 5 one. The colour table
        // follows the whole header and, after a 40-byte one, the masks.
        uint32_t headerSize = uint32_t(bytes[kFileHeaderSize]) | (uint32_t(bytes[kFileHeaderSize + 1]) << 8)
            | (uint32_t(bytes[kFileHeaderSize + 2]) << 16) | (uint32_t(bytes[kFileHeaderSize + 3]) << 24);
        size_t at = kFileHeaderSize + headerSize;
        if (layout.compression == BI_BITFIELDS) {
            std::memcpy(info.colours, bytes.data() + kFileHeaderSize + 40, 12);
            if (headerSize == 40)
                at += 12;
        }
        size_t entry = layout.coreHeader ? 3 : 4;
        for (int i = 0; i < layout.colourCount; ++i, at += entry) {
            RGBQUAD& c = info.colours[i];
            c.rgbBlue = bytes[at];
            c.rgbGreen = bytes[at + 1];
            c.rgbRed = bytes[at + 2];
            table.push_back(uint32_t(c.rgbRed) | (uint32_t(c.rgbGreen) << 8) | (uint32_t(c.rgbBlue) << 16));
        }
        return info;
    }

    class MemoryDc {
    public:
        MemoryDc()
            : m_dc(::CreateCompatibleDC(nullptr))
        {
        }
        ~MemoryDc()
        {
            if (m_dc)
                ::DeleteDC(m_dc);
        }
        MemoryDc(const MemoryDc&) = delete;
        MemoryDc& operator=(const MemoryDc&) = delete;
        HDC get() const { return m_dc; }

    private:
        HDC m_dc;
    };

    class GdiBitmap {
    public:
        explicit GdiBitmap(HBITMAP bitmap)
            : m_bitmap(bitmap)
        {
        }
        ~GdiBitmap()
        {
            if (m_bitmap)
                ::DeleteObject(m_bitmap);
        }
        GdiBitmap(const GdiBitmap&) = delete;
        GdiBitmap& operator=(const GdiBitmap&) = delete;
        HBITMAP get() const { return m_bitmap; }

    private:
        HBITMAP m_bitmap;
    };

} // namespace

DecodedBmp DecodeBmp(std::span<const uint8_t> bytes)
{
    BmpLayout layout = CheckBmpHeaders(bytes);
    try {
        DecodedBmp decoded;
        SourceInfo source = sourceInfoOf(bytes, layout, decoded.colourTable);

        // GDI turns the file's pixels into a top-down 32-bit picture of the same size.
        BITMAPINFO target {};
        target.bmiHeader.biSize = sizeof(BITMAPINFOHEADER);
        target.bmiHeader.biWidth = layout.width;
        target.bmiHeader.biHeight = -layout.height;
        target.bmiHeader.biPlanes = 1;
        target.bmiHeader.biBitCount = 32;
        target.bmiHeader.biCompression = BI_RGB;
        void* bits = nullptr;
        GdiBitmap picture(::CreateDIBSection(nullptr, &target, DIB_RGB_COLORS, &bits, nullptr, 0));
        MemoryDc dc;
        if (!picture.get() || !bits || !dc.get())
            throw PlatformError(kOutOfResourcesText);
        if (::SetDIBits(dc.get(), picture.get(), 0, UINT(layout.height), bytes.data() + layout.pixelOffset,
                reinterpret_cast<const BITMAPINFO*>(&source), DIB_RGB_COLORS)
            == 0)
            throw PlatformError(kInvalidBitmapText);
        ::GdiFlush();

        decoded.image = Surface(layout.width, layout.height);
        const auto* from = static_cast<const uint32_t*>(bits);
        for (int32_t y = 0; y < layout.height; ++y) {
            uint32_t* to = decoded.image.row(y);
            for (int32_t x = 0; x < layout.width; ++x)
                to[x] = *from++ | 0xFF000000u;
        }
        return decoded;
    } catch (const std::bad_alloc&) {
        throw PlatformError(kOutOfResourcesText);
    } catch (const std::length_error&) {
        throw PlatformError(kOutOfResourcesText);
    }
}

} // namespace platform
