#pragma once

// The pictures of the dialog's buttons and its window icon, as pixels that
// every front end draws from: square, rows from top to bottom, each pixel
// 0xAARRGGBB with the colour premultiplied by its alpha (0 is transparent).
// The check mark, the cross, the paint brush and the loudspeaker have soft
// edges; the hat keeps to the 16-colour palette.

#include "dialog/form/spot_set_layout.h"

#include <cstdint>
#include <span>
#include <vector>

namespace spot_set_layout {

struct GlyphPicture {
    int size = 0; // width and height in pixels
    std::span<const uint32_t> pixels {};
};

// Nothing (size 0) for Glyph::None.
GlyphPicture PictureOfGlyph(Glyph glyph);

// The disabled form of a button's picture: the shape in grey, lifted by a
// white edge one pixel below and to the right, as if pressed into the button
// face. Same size and pixel format.
std::vector<uint32_t> GreyedPicture(const GlyphPicture& picture);

} // namespace spot_set_layout
