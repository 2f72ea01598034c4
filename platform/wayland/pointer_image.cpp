/*
 * Loads the cursor theme's arrow into a surface of its own on the first apply() that shows the
 * pointer, then sets either that arrow or no image as the pointer's cursor. The buffer scale and
 * hotspot are worked out from the image's real width, so an arrow drawn at another size still has
 * its hotspot in the right place.
 */
#include "platform/wayland/pointer_image.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <wayland-cursor.h>

namespace platform::wayland {

namespace {

    constexpr int DefaultSize = 24;

    int themeSize()
    {
        const char* size = std::getenv("XCURSOR_SIZE");
        const int asked = size ? std::atoi(size) : 0;
        // XCURSOR_SIZE counts only from 1 to 256; a size that is unset, not a number or out of
        // range falls back to 24.
        return asked > 0 && asked <= 256 ? asked : DefaultSize;
    }

} // namespace

PointerImage::PointerImage(wl_compositor* compositor, wl_shm* shm, int32_t scale)
    : m_compositor(compositor)
    , m_shm(shm)
    , m_scale(scale)
{
}

PointerImage::~PointerImage()
{
    m_surface.reset();
    if (m_theme)
        wl_cursor_theme_destroy(m_theme);
}

bool PointerImage::load()
{
    if (m_surface)
        return true;
    if (!m_theme)
        m_theme = wl_cursor_theme_load(std::getenv("XCURSOR_THEME"), themeSize() * m_scale, m_shm);
    if (!m_theme)
        return false;
    wl_cursor* arrow = wl_cursor_theme_get_cursor(m_theme, "left_ptr");
    if (!arrow)
        arrow = wl_cursor_theme_get_cursor(m_theme, "default");
    if (!arrow || arrow->image_count == 0)
        return false;
    wl_cursor_image* image = arrow->images[0];
    wl_buffer* buffer = wl_cursor_image_get_buffer(image);
    if (!buffer)
        return false;
    // The scale the image was drawn for: a theme without the size asked for
    // (libwayland-cursor's own arrow has one size) gives the nearest.
    const auto drawnFor = int32_t(std::lround(double(image->width) / themeSize()));
    const int32_t bufferScale = std::clamp(drawnFor, 1, m_scale);
    m_surface.reset(wl_compositor_create_surface(m_compositor));
    wl_surface_set_buffer_scale(m_surface.get(), bufferScale);
    wl_surface_attach(m_surface.get(), buffer, 0, 0);
    wl_surface_damage_buffer(m_surface.get(), 0, 0, int32_t(image->width), int32_t(image->height));
    wl_surface_commit(m_surface.get());
    m_hotspotX = int32_t(image->hotspot_x) / bufferScale;
    m_hotspotY = int32_t(image->hotspot_y) / bufferScale;
    return true;
}

void PointerImage::apply(wl_pointer* pointer, uint32_t serial, bool shown)
{
    // When loading fails the pointer is hidden; m_surface stays empty, so the next apply that
    // shows the pointer tries again.
    const bool loaded = shown && load();
    if (loaded)
        wl_pointer_set_cursor(pointer, serial, m_surface.get(), m_hotspotX, m_hotspotY);
    else
        wl_pointer_set_cursor(pointer, serial, nullptr, 0, 0);
}

} // namespace platform::wayland
