#pragma once

#include "platform/raster/surface.h"

namespace platform {

// Scales the whole source onto the whole target, across and down each on its
// own, so proportions are not kept. Nearest pixel: enlarging repeats source
// pixels; where shrinking maps several source pixels onto one target pixel
// they are combined by a bitwise AND, as a display's default stretching mode
// does. An empty source or target draws nothing.
void StretchSurface(Surface& target, const Surface& source);

} // namespace platform
