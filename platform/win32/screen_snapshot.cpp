#include "platform/ui/screen_snapshot.h"

#include "platform/raster/surface.h"
#include "platform/win32/gdi_picture.h"

#include <new>
#include <stdexcept>

namespace platform {

// The whole virtual screen.
std::unique_ptr<Surface> SnapshotScreen()
{
    std::unique_ptr<win32::HeldPicture> held = win32::HeldPicture::fromScreen();
    if (!held)
        return nullptr;
    try {
        auto snapshot = std::make_unique<Surface>(held->width(), held->height());
        // GDI leaves the top byte of a screen's pixels 0; a surface's is 0xFF.
        const size_t count = size_t(held->width()) * size_t(held->height());
        for (size_t i = 0; i < count; ++i)
            snapshot->data()[i] = held->pixels()[i] | 0xFF000000u;
        return snapshot;
    } catch (const std::bad_alloc&) {
        return nullptr;
    } catch (const std::length_error&) {
        return nullptr;
    }
}

} // namespace platform
