#pragma once

#include "platform/raster/surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

// The colour table of a picture read from a file with 1, 4 or 8 bits per
// pixel: packed colours, red in the lowest byte.
struct TPalette {
    std::vector<uint32_t> colours;
};

// The bitmap object: an image of 32-bit pixels that starts empty (0 x 0), can
// be sized, and can be loaded from a Windows BMP file. Every failure is a
// PlatformError carrying the text the user sees.
//
// Bounds: an image holds at most kMaxSurfacePixels pixels (256 MiB); asking
// for more, by size or by a file's header, raises the out-of-resources error.
// Loading reads at most that many bytes of the file plus room for its headers,
// and holds the file's bytes, the decoder's image and the result at once, so a
// load never needs more than about three times that bound.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int32_t Width() const { return m_image.width(); }
    int32_t Height() const { return m_image.height(); }
    bool Empty() const { return m_image.isEmpty(); }

    // Setting the width and then the height gives a new image of that size.
    // What the old image had at the top left is kept; new pixels are white.
    // A negative size, or one beyond the bound, raises the out-of-resources
    // error and leaves the image as it was.
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);

    // Replaces the image with the picture of a Windows BMP file. A file that
    // cannot be opened raises "ﾌｧｲﾙ %s は開けません" with the path; a file of
    // length 0 gives an empty picture without error; see CheckBmpHeaders for
    // the other errors. On error the image stays as it was.
    void LoadFromFile(const std::string& path);
    // The same for bytes already in memory.
    void LoadFromMemory(std::span<const uint8_t> bytes);

    // The pixels, for drawing from and into.
    Surface& surface() { return m_image; }
    const Surface& surface() const { return m_image; }

    // The picture's colour table, or nullptr when it has none.
    const TPalette* Palette() const { return m_palette.get(); }

private:
    void resize(int32_t width, int32_t height);

    Surface m_image;
    std::unique_ptr<TPalette> m_palette;
};

// Selecting a palette into a surface. Surfaces hold true colours, so there is
// nothing to realise and this does nothing; it stays so that the picture code
// reads in the order its steps have.
void SelectPalette(Surface& target, const TPalette* palette, bool background);

} // namespace platform
