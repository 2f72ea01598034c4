#pragma once

#include "common/types.h"

#include <cstdint>
#include <memory>

namespace platform {

class Surface;

// The whole X screen as it is now, at the root window's size; nullptr when it
// cannot be read or there is no memory to hold it. A source other than 0 is a
// drawable of the server (a pixmap that holds a picture of the screen) read
// instead of the root window, at the same size.
std::unique_ptr<Surface> SnapshotScreen(uint32_t source = 0);

// The rectangle `rect` of an X window or pixmap of the screen's depth, as it
// is now; nullptr when it cannot be read or there is no memory to hold it.
std::unique_ptr<Surface> SnapshotDrawable(uint32_t drawable, TRect rect);

} // namespace platform
