#pragma once

// Which colour a label's text takes on the window's ground. The form draws
// some labels black; on a dark window black text can hardly be read, so
// there they take the theme's own text colour. Plain C++: no toolkit header.

#include "dialog/form/spot_set_layout.h"

namespace spot_set_layout {

// The contrast ratio of two colours as the Web Content Accessibility
// Guidelines define it: 1 (the same) to 21 (black on white).
double ContrastRatio(const Rgb& first, const Rgb& second);

// The least contrast at which body text counts as readable.
inline constexpr double ReadableContrast = 4.5;

// The design's colour, unless it is black on a ground too dark to read it
// on, where the theme's text colour (made to be read on that ground) takes
// its place. Other design colours are kept as they are.
Rgb TextColourOn(const Rgb& design, const Rgb& ground, const Rgb& themeText);

} // namespace spot_set_layout
