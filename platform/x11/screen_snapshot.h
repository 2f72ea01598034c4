#pragma once

#include "common/types.h"

#include <cstdint>
#include <memory>

namespace platform {

class Surface;

// The rectangle `rect` of an X window or pixmap of the screen's depth, as it
// is now; nullptr when it cannot be read or there is no memory to hold it.
std::unique_ptr<Surface> SnapshotDrawable(uint32_t drawable, TRect rect);

} // namespace platform
