#pragma once

#include "platform/wayland/wayland_proxy.h"

struct wl_cursor_theme;

namespace platform::wayland {

// The desktop's arrow, for a pointer over our surfaces that should show (Play
// mode): from the user's cursor theme (XCURSOR_THEME, XCURSOR_SIZE), or the
// arrow that libwayland-cursor carries when no theme is installed. Loaded at
// the first show, for outputs of `scale`: the theme's size that many times,
// shown at that buffer scale, so that the arrow has its usual size in the
// output's real pixels (an arrow the theme lacks at that size keeps its own).
class PointerImage {
public:
    PointerImage(wl_compositor* compositor, wl_shm* shm, int32_t scale = 1);
    ~PointerImage();
    PointerImage(const PointerImage&) = delete;
    PointerImage& operator=(const PointerImage&) = delete;

    // Sets the pointer's image over our surfaces, the arrow or none; `serial`
    // is that of the pointer's latest entry, as the compositor asks.
    void apply(wl_pointer* pointer, uint32_t serial, bool shown);

private:
    bool load();

    wl_compositor* m_compositor;
    wl_shm* m_shm;
    int32_t m_scale;
    wl_cursor_theme* m_theme = nullptr;
    Owned<wl_surface> m_surface;
    int32_t m_hotspotX = 0;
    int32_t m_hotspotY = 0;
};

} // namespace platform::wayland
