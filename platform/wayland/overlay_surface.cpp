#include "platform/wayland/overlay_surface.h"

#include "platform/wayland/wayland_table.h"

#include <cstdint>

namespace platform::wayland {

OverlaySurface::OverlaySurface(wl_compositor* compositor, zwlr_layer_shell_v1* shell, wl_output* output)
    : m_surface(wl_compositor_create_surface(compositor))
{
    static constexpr zwlr_layer_surface_v1_listener listener
        = FilledTable<zwlr_layer_surface_v1_listener>([](auto& on) {
              on.configure = &OverlaySurface::onConfigure;
              on.closed = &OverlaySurface::onClosed;
          });
    // The layer surface goes before its wl_surface (members go in reverse).
    m_layerSurface.reset(zwlr_layer_shell_v1_get_layer_surface(
        shell, m_surface.get(), output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lumero32"));
    zwlr_layer_surface_v1_add_listener(m_layerSurface.get(), &listener, this);
    zwlr_layer_surface_v1_set_anchor(m_layerSurface.get(),
        ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT
            | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    zwlr_layer_surface_v1_set_size(m_layerSurface.get(), 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(m_layerSurface.get(), -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        m_layerSurface.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // The first commit carries no buffer: the compositor answers with the size.
    wl_surface_commit(m_surface.get());
}

void OverlaySurface::show(wl_buffer* buffer, int32_t scale)
{
    answerConfigure();
    wl_surface_set_buffer_scale(m_surface.get(), scale);
    wl_surface_attach(m_surface.get(), buffer, 0, 0);
    wl_surface_damage_buffer(m_surface.get(), 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(m_surface.get());
}

void OverlaySurface::show(wl_buffer* buffer, int32_t scale, std::span<const TRect> damage)
{
    answerConfigure();
    wl_surface_set_buffer_scale(m_surface.get(), scale);
    wl_surface_attach(m_surface.get(), buffer, 0, 0);
    for (const TRect& rect : damage)
        wl_surface_damage_buffer(m_surface.get(), rect.Left, rect.Top, rect.width(), rect.height());
    wl_surface_commit(m_surface.get());
}

void OverlaySurface::answerConfigure()
{
    if (m_unanswered) {
        zwlr_layer_surface_v1_ack_configure(m_layerSurface.get(), m_pendingSerial);
        m_unanswered = false;
    }
}

void OverlaySurface::onConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height)
{
    auto* overlay = static_cast<OverlaySurface*>(data);
    overlay->m_pendingSerial = serial;
    overlay->m_unanswered = true;
    overlay->m_width = int32_t(width);
    overlay->m_height = int32_t(height);
}

void OverlaySurface::onClosed(void* data, zwlr_layer_surface_v1*)
{
    static_cast<OverlaySurface*>(data)->m_closed = true;
}

} // namespace platform::wayland
