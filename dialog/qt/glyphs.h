#pragma once

// The pictures of the dialog's buttons and its window icon as Qt icons, made
// from the shared pixels when asked for. Every button glyph carries a greyed
// picture for the disabled state; the hat (the window icon) has none.

#include "dialog/form/spot_set_layout.h"

#include <QIcon>

// An empty icon for Glyph::None.
QIcon GlyphIcon(spot_set_layout::Glyph glyph);
