#pragma once

// The dialog's fonts. Its layout names Windows fonts that Linux does not have;
// substitutes map them to the nearest Debian fonts, and a list of further
// families keeps Japanese text readable when those are missing too.

#include <QFont>

// Registers the substitutes once per process; later calls do nothing.
void InstallDialogFontSubstitutes();

// "ＭＳ Ｐゴシック", 13 pixels: a proportional Japanese Gothic.
QFont GothicFont();
// The vertical-writing variant of the same face.
QFont VerticalGothicFont();
// Arial, 13 pixels.
QFont ArialFont();
