#include "dialog/form/glyph_pictures.h"

#include "glyph_pixels.inc"

#include <algorithm>
#include <array>
#include <cstddef>

namespace {

// The pictures are image files (dialog/form/glyphs/*.pam), drawn once with
// smoothing at their sizes: 18 x 18 for the push buttons, 16 x 16 for the
// speed buttons, 32 x 32 for the icon. The build turns them into arrays of
// straight-alpha pixels (glyph_pixels.inc); the front ends draw
// premultiplied ones, made here once, at compile time.
constexpr uint32_t premultiplied(uint32_t rgba)
{
    const uint32_t alpha = rgba & 0xFFu;
    auto channel = [&](int shift) { return (((rgba >> shift) & 0xFFu) * alpha + 127) / 255; };
    return alpha << 24 | channel(24) << 16 | channel(16) << 8 | channel(8);
}

template <size_t Count> constexpr std::array<uint32_t, Count> premultipliedAll(const uint32_t (&rgba)[Count])
{
    std::array<uint32_t, Count> pixels {};
    for (size_t i = 0; i < Count; ++i)
        pixels[i] = premultiplied(rgba[i]);
    return pixels;
}

constexpr auto CheckMarkPixels = premultipliedAll(CheckMarkRgba);
constexpr auto CrossPixels = premultipliedAll(CrossRgba);
constexpr auto PaintBrushPixels = premultipliedAll(PaintBrushRgba);
constexpr auto LoudspeakerPixels = premultipliedAll(LoudspeakerRgba);
constexpr auto HatPixels = premultipliedAll(HatRgba);

constexpr uint32_t alphaOf(uint32_t pixel) { return pixel >> 24; }

// The shape's coverage in one opaque colour, premultiplied.
constexpr uint32_t tinted(uint32_t alpha, uint32_t grey) { return alpha << 24 | (grey * alpha / 255) * 0x010101u; }

// Source over destination, both premultiplied.
uint32_t over(uint32_t source, uint32_t destination)
{
    const uint32_t rest = 255 - alphaOf(source);
    uint32_t result = 0;
    for (int shift = 0; shift <= 24; shift += 8) {
        const uint32_t channel = ((source >> shift) & 255) + ((destination >> shift) & 255) * rest / 255;
        result |= std::min(channel, 255u) << shift;
    }
    return result;
}

} // namespace

namespace spot_set_layout {

GlyphPicture PictureOfGlyph(Glyph glyph)
{
    switch (glyph) {
    case Glyph::CheckMark:
        return { CheckMarkSize, CheckMarkPixels };
    case Glyph::Cross:
        return { CrossSize, CrossPixels };
    case Glyph::PaintBrush:
        return { PaintBrushSize, PaintBrushPixels };
    case Glyph::Loudspeaker:
        return { LoudspeakerSize, LoudspeakerPixels };
    case Glyph::Hat:
        return { HatSize, HatPixels };
    case Glyph::None:
        break;
    }
    return {};
}

std::vector<uint32_t> GreyedPicture(const GlyphPicture& picture)
{
    const int size = picture.size;
    std::vector<uint32_t> result(picture.pixels.size(), 0);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const auto at = static_cast<size_t>(y * size + x);
            uint32_t pixel = 0;
            if (x > 0 && y > 0)
                pixel = tinted(alphaOf(picture.pixels[at - static_cast<size_t>(size) - 1]), 255);
            result[at] = over(tinted(alphaOf(picture.pixels[at]), 128), pixel);
        }
    }
    return result;
}

} // namespace spot_set_layout
