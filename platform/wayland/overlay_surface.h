#pragma once

#include "platform/wayland/wayland_proxy.h"

#include "common/types.h"

#include <cstdint>
#include <span>

namespace platform::wayland {

// The saver's surface on one output: a layer-shell surface in the overlay
// layer, above panels and fullscreen windows, anchored to all four edges,
// stretched over any exclusive zone (-1) and taking the keyboard while it
// shows. The compositor says its size (in logical pixels) with a configure
// event; `closed` means the output has gone and the surface will show no more.
class OverlaySurface {
public:
    OverlaySurface(wl_compositor* compositor, zwlr_layer_shell_v1* shell, wl_output* output);
    OverlaySurface(const OverlaySurface&) = delete;
    OverlaySurface& operator=(const OverlaySurface&) = delete;

    wl_surface* surface() const { return m_surface.get(); }
    bool configured() const { return m_width > 0 && m_height > 0; }
    bool closed() const { return m_closed; }
    int32_t width() const { return m_width; }
    int32_t height() const { return m_height; }

    // Shows `buffer` (the surface's size times `scale`) whole: answers the
    // last configure first, as the protocol asks. Only once configured.
    void show(wl_buffer* buffer, int32_t scale = 1);
    // Shows `buffer` (the surface's size times `scale`), telling the
    // compositor that only `damage` (in buffer pixels) differs from the
    // buffer shown before.
    void show(wl_buffer* buffer, int32_t scale, std::span<const TRect> damage);
    // A configure (a new size, or the same again) waits for its answer.
    bool awaitsAnswer() const { return m_unanswered; }

private:
    void answerConfigure();
    static void onConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height);
    static void onClosed(void* data, zwlr_layer_surface_v1*);

    Owned<wl_surface> m_surface;
    Owned<zwlr_layer_surface_v1> m_layerSurface;
    uint32_t m_pendingSerial = 0;
    bool m_unanswered = false;
    bool m_closed = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

} // namespace platform::wayland
