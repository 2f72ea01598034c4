#pragma once

#include "platform/raster/surface.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace platform {

class BmpByteSource;

// The colour table of a picture read from a file with 1, 4 or 8 bits per
// pixel: packed colours, red in the lowest byte.
struct TPalette {
    std::vector<uint32_t> colours;
};

// The bitmap object: an image of 32-bit pixels that starts empty (0 x 0), can
// be sized, and can be loaded from a Windows BMP file. Every failure is a
// PlatformError carrying the text the user sees.
//
// Bounds: an image holds at most MaxSurfacePixels pixels (256 MiB); asking
// for more, by size or by a file's header, raises the out-of-resources error.
// A file is read a piece at a time and its headers are checked before its
// pixels are read, so a load holds the picture and a small buffer; a
// stretched load holds no picture of the file's size at all.
class TBitmap {
public:
    TBitmap();
    ~TBitmap();
    TBitmap(const TBitmap&) = delete;
    TBitmap& operator=(const TBitmap&) = delete;

    int32_t Width() const { return m_width; }
    int32_t Height() const { return m_height; }
    bool Empty() const { return m_width == 0 || m_height == 0; }

    // Setting the width and then the height gives a new image of that size.
    // What the old image had at the top left is kept; new pixels are white.
    // A negative size, or one beyond the bound, raises the out-of-resources
    // error and leaves the image as it was.
    void SetWidth(int32_t width);
    void SetHeight(int32_t height);

    // For a picture that nothing draws on or reads: takes the size, with no
    // pixels, after making sure that their memory could be had. Raises the
    // out-of-resources error as SetWidth and SetHeight do when it could not.
    void claimSize(int32_t width, int32_t height);

    // Replaces the image with the picture of a Windows BMP file. A file that
    // cannot be opened raises "ﾌｧｲﾙ %s は開けません" with the path; a file of
    // length 0 gives an empty picture without error; see CheckBmpHeaders for
    // the other errors. On error the image stays as it was.
    void LoadFromFile(const std::string& path);
    // The same for bytes already in memory.
    void loadFromMemory(std::span<const uint8_t> bytes);

    // Loads the file as LoadFromFile does, with the same errors, but draws its
    // picture straight onto `target`, stretched over the whole of it as
    // StretchSurface does, a row at a time as the file is read: the memory a
    // load needs is bounded by the target, not by what the file claims. The
    // bitmap then has the picture's size and palette but holds no pixels
    // (surface() is empty). An empty target only checks the file. A file of
    // length 0 draws nothing; an error in the pixels may leave the target
    // partly drawn.
    void loadStretchedFromFile(const std::string& path, Surface& target);

    // The pixels, for drawing from and into; empty after a stretched load.
    Surface& surface() { return m_image; }
    const Surface& surface() const { return m_image; }

    // The picture's colour table, or nullptr when it has none.
    const TPalette* Palette() const { return m_palette.get(); }

private:
    void resize(int32_t width, int32_t height);
    void loadWhole(BmpByteSource& source);

    Surface m_image;
    int32_t m_width = 0;
    int32_t m_height = 0;
    std::unique_ptr<TPalette> m_palette;
};

// Selecting a palette into a surface. Surfaces hold true colours, so there is
// nothing to realise and this does nothing; it stays so that the picture code
// reads in the order its steps have.
void SelectPalette(Surface& target, const TPalette* palette, bool background);

} // namespace platform
