#pragma once

// The pictures of the dialog's buttons and its window icon, drawn when asked
// for. Every button glyph carries a greyed picture for the disabled state.

#include <QIcon>

// 18 x 18: a green check mark (OK) and a red cross (Cancel).
QIcon CheckMarkGlyph();
QIcon CrossGlyph();
// 16 x 16: a paint brush drawing a red stroke, a loudspeaker with red sound lines.
QIcon PaintBrushGlyph();
QIcon LoudspeakerGlyph();
// 32 x 32 in 16 colours: a yellow hat with a black-and-white chequered band.
QIcon HatIcon();
