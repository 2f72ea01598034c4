#pragma once

#include "platform/raster/surface.h"
#include "platform/wayland/shm_buffer.h"

namespace platform::wayland {

// Whether a copy in this shared-memory format can be read: 32-bit words,
// little-endian, either 0xXXRRGGBB (our pixels' layout) or 0xXXBBGGRR.
bool IsReadableShmFormat(uint32_t format);

// A copy's pixels, opaque, top row first; `yInverted` when the compositor
// wrote the bottom row first.
Surface PixelsOfShmBuffer(const ShmBuffer& buffer, bool yInverted);

} // namespace platform::wayland
