/*
 * Turns the shared pixel pictures of glyphs into Qt icons when asked for. pixmapOf wraps a
 * picture's pixels in an image and copies them out, buttonIcon adds a greyed copy for the disabled
 * state, and GlyphIcon chooses between a plain icon and a button icon.
 */
#include "dialog/qt/glyphs.h"

#include "dialog/form/glyph_pictures.h"

#include <QImage>
#include <QPixmap>

namespace {

using spot_set_layout::Glyph;
using spot_set_layout::GlyphPicture;

// The span must hold size*size pixels. Each row is size*4 bytes, so a 16-pixel picture has 64-byte
// rows.
QPixmap pixmapOf(std::span<const uint32_t> pixels, int size)
{
    // The pixels outlive the image only while it is converted.
    const QImage image(
        reinterpret_cast<const uchar*>(pixels.data()), size, size, size * 4, QImage::Format_ARGB32_Premultiplied);
    return QPixmap::fromImage(image.copy());
}

QIcon buttonIcon(const GlyphPicture& picture)
{
    const QPixmap normal = pixmapOf(picture.pixels, picture.size);
    QIcon icon;
    // Normal and Active share one pixmap, so hovering leaves the picture as it is; only Disabled
    // gets the greyed copy.
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(normal, QIcon::Active);
    icon.addPixmap(pixmapOf(spot_set_layout::GreyedPicture(picture), picture.size), QIcon::Disabled);
    return icon;
}

} // namespace

QIcon GlyphIcon(Glyph glyph)
{
    const GlyphPicture picture = spot_set_layout::PictureOfGlyph(glyph);
    // A size of 0 means the glyph has no picture.
    if (picture.size == 0)
        return {};
    if (glyph == Glyph::Hat)
        return QIcon(pixmapOf(picture.pixels, picture.size));
    return buttonIcon(picture);
}
