#include "dialog/glyphs.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <functional>

namespace {

constexpr int PushGlyphSize = 18;
constexpr int SpeedGlyphSize = 16;
constexpr int IconSize = 32;

// Colours of the 16-colour palette, so the pictures look alike at any depth.
const QColor Black(0, 0, 0);
const QColor White(255, 255, 255);
const QColor Grey(128, 128, 128);
const QColor Silver(192, 192, 192);
const QColor Green(0, 128, 0);
const QColor LightGreen(0, 255, 0);
const QColor Red(255, 0, 0);
const QColor DarkRed(128, 0, 0);
const QColor Yellow(255, 255, 0);
const QColor Olive(128, 128, 0);
const QColor Brown(128, 64, 0);

using Drawing = std::function<void(QPainter&)>;

QPixmap drawPicture(int size, const Drawing& draw)
{
    QPixmap picture(size, size);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    draw(painter);
    return picture;
}

// The picture's shape filled with one colour.
QImage silhouette(const QImage& shape, const QColor& colour)
{
    QImage result = shape;
    QPainter painter(&result);
    painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
    painter.fillRect(result.rect(), colour);
    return result;
}

// The disabled picture: the shape in grey, lifted by a white edge below right,
// the way a greyed-out glyph looks pressed into the button face.
QPixmap greyedPicture(const QPixmap& picture)
{
    const QImage shape = picture.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPixmap result(picture.size());
    result.fill(Qt::transparent);
    QPainter painter(&result);
    painter.drawImage(1, 1, silhouette(shape, White));
    painter.drawImage(0, 0, silhouette(shape, Grey));
    return result;
}

QIcon glyphIcon(int size, const Drawing& draw)
{
    const QPixmap picture = drawPicture(size, draw);
    QIcon icon;
    icon.addPixmap(picture, QIcon::Normal);
    icon.addPixmap(picture, QIcon::Active);
    icon.addPixmap(greyedPicture(picture), QIcon::Disabled);
    return icon;
}

void drawCheckMark(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    const QPolygonF tick { { 2.5, 9.5 }, { 7.0, 14.0 }, { 15.5, 3.5 } };
    painter.setPen(QPen(Green, 3.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(tick);
    painter.setPen(QPen(LightGreen, 1.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.drawPolyline(tick);
}

void drawCross(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(DarkRed, 3.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 4), QPointF(14, 14));
    painter.drawLine(QPointF(14, 4), QPointF(4, 14));
    painter.setPen(QPen(Red, 1.6, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(4, 4), QPointF(14, 14));
    painter.drawLine(QPointF(14, 4), QPointF(4, 14));
}

void drawPaintBrush(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    // The red stroke the brush has just painted, along the bottom.
    QPainterPath stroke;
    stroke.moveTo(1.5, 14.0);
    stroke.cubicTo(3.5, 11.5, 5.5, 15.0, 8.0, 12.0);
    painter.setPen(QPen(Red, 2.0, Qt::SolidLine, Qt::RoundCap));
    painter.drawPath(stroke);
    // The handle, from the top right towards the tip.
    painter.setPen(QPen(Brown, 2.4, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(14.5, 1.5), QPointF(10.5, 5.5));
    // The metal ferrule.
    painter.setPen(QPen(Grey, 3.0, Qt::SolidLine, Qt::FlatCap));
    painter.drawLine(QPointF(10.5, 5.5), QPointF(8.5, 7.5));
    // The bristles, dipped in red at the tip.
    QPainterPath bristles;
    bristles.moveTo(9.5, 8.5);
    bristles.lineTo(7.0, 6.0);
    bristles.quadTo(4.5, 8.0, 6.5, 11.0);
    bristles.closeSubpath();
    painter.setPen(QPen(Black, 0.8));
    painter.setBrush(Red);
    painter.drawPath(bristles);
}

void drawLoudspeaker(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(Black, 1.0));
    painter.setBrush(Silver);
    painter.drawRect(QRectF(1.5, 5.5, 3.0, 5.0));
    const QPolygonF cone { { 4.5, 5.5 }, { 8.5, 1.5 }, { 8.5, 14.5 }, { 4.5, 10.5 } };
    painter.setBrush(Grey);
    painter.drawPolygon(cone);
    // The sound spreading to the right.
    painter.setPen(QPen(Red, 1.3, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    for (const double radius : { 3.0, 5.5 }) {
        const QRectF ring(8.0 - radius, 8.0 - radius, 2 * radius, 2 * radius);
        painter.drawArc(ring.translated(2.0, 0.0), -50 * 16, 100 * 16);
    }
}

// Drawn without smoothing so that only the palette's colours appear.
void drawHat(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(Olive);
    painter.setBrush(Yellow);
    painter.drawEllipse(QRect(1, 21, 29, 8)); // the brim
    painter.drawRect(QRect(8, 5, 15, 19)); // the crown
    painter.setPen(Qt::NoPen);
    painter.drawRect(QRect(9, 22, 14, 3)); // the crown meets the brim without a seam
    // The band: two rows of black and white squares, two pixels each.
    for (int row = 0; row < 2; ++row) {
        for (int column = 0; column < 8; ++column) {
            painter.fillRect(QRect(8 + column * 2, 17 + row * 2, 2, 2), ((row + column) % 2 == 0) ? Black : White);
        }
    }
    painter.setPen(Olive);
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRect(8, 5, 15, 19));
    painter.setPen(White);
    painter.drawLine(10, 7, 10, 14); // a gleam on the crown
}

} // namespace

QIcon CheckMarkGlyph() { return glyphIcon(PushGlyphSize, drawCheckMark); }

QIcon CrossGlyph() { return glyphIcon(PushGlyphSize, drawCross); }

QIcon PaintBrushGlyph() { return glyphIcon(SpeedGlyphSize, drawPaintBrush); }

QIcon LoudspeakerGlyph() { return glyphIcon(SpeedGlyphSize, drawLoudspeaker); }

QIcon HatIcon() { return QIcon(drawPicture(IconSize, drawHat)); }
