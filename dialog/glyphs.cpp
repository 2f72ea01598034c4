/*
 * Turns the shared glyph pictures into Qt icons. Each square ARGB pixel array becomes a pixmap,
 * and the button glyphs add their greyed picture as the Disabled state.
 */
#include "dialog/glyphs.h"

#include "dialog/form/glyph_pictures.h"

#include <QImage>
#include <QPixmap>

namespace {

using spot_set_layout::Glyph;
using spot_set_layout::GlyphPicture;

QPixmap pixmapOf(std::span<const uint32_t> pixels, int size)
{
    // The pixels outlive the image only while it is converted.
    const QImage image(reinterpret_cast<const uchar*>(pixels.data()), size, size, size * 4,
        QImage::Format_ARGB32_Premultiplied);
    return QPixmap::fromImage(image.copy());
}

QIcon glyphIcon(Glyph glyph)
{
    const GlyphPicture picture = spot_set_layout::glyphPicture(glyph);
    const QPixmap normal = pixmapOf(picture.pixels, picture.size);
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    // Active shares the normal picture, so hovering does not change the glyph.
    icon.addPixmap(normal, QIcon::Active);
    icon.addPixmap(pixmapOf(spot_set_layout::greyedPicture(picture), picture.size), QIcon::Disabled);
    return icon;
}

} // namespace

QIcon CheckMarkGlyph() { return glyphIcon(Glyph::CheckMark); }

QIcon CrossGlyph() { return glyphIcon(Glyph::Cross); }

QIcon PaintBrushGlyph() { return glyphIcon(Glyph::PaintBrush); }

QIcon LoudspeakerGlyph() { return glyphIcon(Glyph::Loudspeaker); }

// The window icon takes one picture and has no greyed state.
QIcon HatIcon()
{
    const GlyphPicture picture = spot_set_layout::glyphPicture(Glyph::Hat);
    return QIcon(pixmapOf(picture.pixels, picture.size));
}
