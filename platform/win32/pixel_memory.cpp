/*
 * Pixel buffers come from the global operator new and go back to operator delete, which ignores
 * the size.
 */
#include "platform/raster/pixel_memory.h"

namespace platform {

void* AllocatePixelMemory(size_t bytes) { return ::operator new(bytes); }

void FreePixelMemory(void* memory, size_t) noexcept { ::operator delete(memory); }

} // namespace platform
