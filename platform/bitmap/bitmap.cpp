/*
 * Gives TBitmap its sizing and loading. A load wraps a FileReader or a byte span as a
 * BmpByteSource, and a BmpDecoder checks the headers when it is built, then decodes rows into a
 * RowStretcher over a surface. loadWhole decodes into a fresh surface of the file's own size and
 * sets image, size and palette only after decoding ends, so a thrown error leaves the old state.
 * loadStretchedFromFile decodes into the caller's target and keeps no pixels. withinResources
 * turns allocation failures in these steps into the out-of-resources PlatformError.
 */
#include "platform/bitmap/bitmap.h"

#include "platform/bitmap/bitmap_errors.h"
#include "platform/bitmap/bmp_decoder.h"
#include "platform/error.h"
#include "platform/files/file_bytes.h"
#include "platform/raster/blit.h"

#include <algorithm>
#include <memory>
#include <new>
#include <stdexcept>
#include <string_view>

namespace platform {

namespace {

    // Forwards each call to a FileReader; it holds a reference, so the reader must outlive it.
    class FileSource : public BmpByteSource {
    public:
        explicit FileSource(FileReader& file)
            : m_file(file)
        {
        }
        uint64_t size() const override { return m_file.size(); }
        std::optional<size_t> read(uint8_t* into, size_t count) override { return m_file.read(into, count); }
        bool skip(uint64_t count) override { return m_file.skip(count); }

    private:
        FileReader& m_file;
    };

    // Out of memory while making a picture is out of resources to the user.
    template <typename Step> auto withinResources(Step&& step)
    {
        // std::bad_alloc and std::length_error both become the same error; claimSize throws
        // length_error itself for a size past the bound.
        try {
            return step();
        } catch (const std::bad_alloc&) {
            throw PlatformError(OutOfResourcesText);
        } catch (const std::length_error&) {
            throw PlatformError(OutOfResourcesText);
        }
    }

    std::unique_ptr<TPalette> paletteOf(const BmpHeaders& headers)
    {
        // A header with no colour table leaves Palette() returning nullptr.
        if (headers.colourTable.empty())
            return nullptr;
        return std::make_unique<TPalette>(TPalette { headers.colourTable });
    }

} // namespace

std::string CannotOpenFileMessage(const std::string& path)
{
    // Put together rather than replaced in place: GCC 12 at -O3 reports a false
    // overlap (-Wrestrict) inside std::string::replace (GCC bug 105651).
    const std::string_view text = CannotOpenFileText;
    const size_t at = text.find("%s");
    std::string message(text.substr(0, at));
    message += path;
    message += text.substr(at + 2);
    return message;
}

TBitmap::TBitmap() = default;
TBitmap::~TBitmap() = default;

void TBitmap::resize(int32_t width, int32_t height)
{
    // Skipped only when both the recorded size and the surface's real size match. For example, a
    // 10 x 10 image given SetWidth(20) becomes 20 x 10, with the old pixels at the top left and
    // white on the right.
    if (width == m_width && height == m_height && width == m_image.width() && height == m_image.height())
        return;
    withinResources([&] {
        Surface resized(width, height, OpaqueWhite);
        CopyRect(resized, m_image, m_image.bounds());
        m_image = std::move(resized);
        return 0;
    });
    // Set only after the new surface is in place, so a throw leaves the size unchanged.
    m_width = width;
    m_height = height;
}

void TBitmap::claimSize(int32_t width, int32_t height)
{
    withinResources([&] {
        if (!SurfaceSizeAllowed(width, height))
            throw std::length_error("picture too large");
        // Asked for and given back untouched: the system lends the pages
        // only when they are written.
        std::unique_ptr<uint32_t[]> pixels(new uint32_t[size_t(width) * size_t(height)]);
        return 0;
    });
    // The probe's memory is freed at once, so surface() is empty while Width and Height report the
    // claimed size.
    m_image = Surface();
    m_width = width;
    m_height = height;
}

void TBitmap::SetWidth(int32_t width) { resize(width, m_height); }

void TBitmap::SetHeight(int32_t height) { resize(m_width, height); }

void TBitmap::LoadFromFile(const std::string& path)
{
    FileReader file(path);
    if (!file.isOpen())
        throw PlatformError(CannotOpenFileMessage(path));
    FileSource source(file);
    loadWhole(source);
}

void TBitmap::loadFromMemory(std::span<const uint8_t> bytes)
{
    BmpMemorySource source(bytes);
    loadWhole(source);
}

void TBitmap::loadWhole(BmpByteSource& source)
{
    // A zero-length source clears the image, size and palette before any decoder is made, so it
    // never reaches the header checks.
    if (source.size() == 0) {
        m_image = Surface();
        m_width = m_height = 0;
        m_palette.reset();
        return;
    }
    BmpDecoder decoder(source);
    const BmpLayout& layout = decoder.headers().layout;
    Surface image = withinResources([&] { return Surface(layout.width, layout.height); });
    RowStretcher rows(image, layout.width, layout.height);
    decoder.decodeInto(rows);
    m_image = std::move(image);
    m_width = layout.width;
    m_height = layout.height;
    m_palette = paletteOf(decoder.headers());
}

void TBitmap::loadStretchedFromFile(const std::string& path, Surface& target)
{
    FileReader file(path);
    if (!file.isOpen())
        throw PlatformError(CannotOpenFileMessage(path));
    // An empty span empties the bitmap through loadWhole and leaves target untouched.
    if (file.size() == 0) {
        loadFromMemory({});
        return;
    }
    FileSource source(file);
    BmpDecoder decoder(source);
    const BmpLayout& layout = decoder.headers().layout;
    withinResources([&] {
        RowStretcher rows(target, layout.width, layout.height);
        decoder.decodeInto(rows);
        return 0;
    });
    // Reached only when decoding succeeds; on failure the bitmap keeps its state, but target may
    // already be partly drawn.
    m_image = Surface();
    m_width = layout.width;
    m_height = layout.height;
    m_palette = paletteOf(decoder.headers());
}

void SelectPalette(Surface&, const TPalette*, bool) { }

} // namespace platform
