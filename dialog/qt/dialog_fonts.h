#pragma once

// The dialog's fonts. Its layout names Windows fonts that Linux does not have;
// substitutes map them to the nearest Debian fonts, and a list of further
// families keeps Japanese text readable when those are missing too.

#include "dialog/form/spot_set_layout.h"

#include <QFont>

// Registers the substitutes once per process; later calls do nothing.
void InstallDialogFontSubstitutes();

// The font that the form names: "ＭＳ Ｐゴシック" (a proportional Japanese
// Gothic), its vertical-writing variant, or Arial, at the form's pixel height.
QFont DialogFont(const spot_set_layout::Font& font);
