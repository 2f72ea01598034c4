/*
 * Creates and drives the saver's surface on one output in one of two shell roles, a layer surface
 * or a fullscreen xdg toplevel, chosen by which constructor runs. Both constructors set up the
 * role, register static listener tables with this object as their data, and commit once without a
 * buffer so that the compositor sends a configure. The configure handlers record the serial and
 * size and mark the configure unanswered. show() then acknowledges that serial through
 * answerConfigure() before it attaches and commits a buffer, so a configure is answered only
 * together with a frame. The destructor drops the role first and hands the wl_surface to the
 * connection to release later.
 */
#include "platform/wayland/overlay_surface.h"

#include "platform/wayland/wayland_table.h"

#include <cstdint>
#include <utility>

namespace platform::wayland {

OverlaySurface::OverlaySurface(
    WaylandConnection& connection, wl_compositor* compositor, zwlr_layer_shell_v1* shell, wl_output* output)
    : m_connection(connection)
    , m_surface(wl_compositor_create_surface(compositor))
{
    // The table is static and shared by every instance; each registration passes this object as
    // data, so the callbacks reach their overlay through that pointer.
    static constexpr zwlr_layer_surface_v1_listener listener
        = FilledTable<zwlr_layer_surface_v1_listener>([](auto& on) {
              on.configure = &OverlaySurface::onConfigure;
              on.closed = &OverlaySurface::onClosed;
          });
    m_layerSurface.reset(zwlr_layer_shell_v1_get_layer_surface(
        shell, m_surface.get(), output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "lumero32"));
    zwlr_layer_surface_v1_add_listener(m_layerSurface.get(), &listener, this);
    zwlr_layer_surface_v1_set_anchor(m_layerSurface.get(),
        ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT
            | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
    // A size of 0 x 0 with all four anchors leaves the size to the compositor, which sends it back
    // through onConfigure.
    zwlr_layer_surface_v1_set_size(m_layerSurface.get(), 0, 0);
    zwlr_layer_surface_v1_set_exclusive_zone(m_layerSurface.get(), -1);
    zwlr_layer_surface_v1_set_keyboard_interactivity(
        m_layerSurface.get(), ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE);
    // The first commit carries no buffer: the compositor answers with the size.
    wl_surface_commit(m_surface.get());
}

OverlaySurface::OverlaySurface(
    WaylandConnection& connection, wl_compositor* compositor, xdg_wm_base* shell, wl_output* output, TPoint outputSize)
    : m_connection(connection)
    , m_surface(wl_compositor_create_surface(compositor))
    , m_outputSize(outputSize)
{
    static constexpr xdg_surface_listener surfaceListener = FilledTable<xdg_surface_listener>([](auto& on) {
        on.configure = [](void* data, xdg_surface*, uint32_t serial) {
            // The toplevel's configure came first and said the size; this
            // one closes the set and is the one to answer.
            auto* overlay = static_cast<OverlaySurface*>(data);
            overlay->m_pendingSerial = serial;
            overlay->m_unanswered = true;
            // A toplevel configure of 0 x 0 leaves the size to us, so the output's logical size is
            // taken instead: a 0 x 0 configure on a 1920 x 1080 output gives 1920 x 1080.
            overlay->m_width = overlay->m_toplevelSize.X > 0 ? overlay->m_toplevelSize.X : overlay->m_outputSize.X;
            overlay->m_height = overlay->m_toplevelSize.Y > 0 ? overlay->m_toplevelSize.Y : overlay->m_outputSize.Y;
        };
    });
    static constexpr xdg_toplevel_listener toplevelListener = FilledTable<xdg_toplevel_listener>([](auto& on) {
        on.configure = [](void* data, xdg_toplevel*, int32_t width, int32_t height, wl_array*) {
            static_cast<OverlaySurface*>(data)->m_toplevelSize = { width, height };
        };
        on.close = [](void* data, xdg_toplevel*) { static_cast<OverlaySurface*>(data)->m_closeRequested = true; };
        on.configure_bounds = [](void*, xdg_toplevel*, int32_t, int32_t) {};
        on.wm_capabilities = [](void*, xdg_toplevel*, wl_array*) {};
    });
    m_xdgSurface.reset(xdg_wm_base_get_xdg_surface(shell, m_surface.get()));
    xdg_surface_add_listener(m_xdgSurface.get(), &surfaceListener, this);
    m_toplevel.reset(xdg_surface_get_toplevel(m_xdgSurface.get()));
    xdg_toplevel_add_listener(m_toplevel.get(), &toplevelListener, this);
    xdg_toplevel_set_title(m_toplevel.get(), "lumero32");
    xdg_toplevel_set_app_id(m_toplevel.get(), "lumero32");
    xdg_toplevel_set_fullscreen(m_toplevel.get(), output);
    // As with a layer surface, the first commit carries no buffer.
    wl_surface_commit(m_surface.get());
}

OverlaySurface::~OverlaySurface()
{
    // Without its role the surface shows no more.
    m_toplevel.reset();
    m_xdgSurface.reset();
    m_layerSurface.reset();
    m_connection.releaseAfterEvents(std::move(m_surface));
}

void OverlaySurface::show(wl_buffer* buffer, int32_t scale)
{
    answerConfigure();
    wl_surface_set_buffer_scale(m_surface.get(), scale);
    wl_surface_attach(m_surface.get(), buffer, 0, 0);
    // INT32_MAX for the width and height damages the whole buffer, whatever its size.
    wl_surface_damage_buffer(m_surface.get(), 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(m_surface.get());
}

void OverlaySurface::show(wl_buffer* buffer, int32_t scale, std::span<const TRect> damage)
{
    answerConfigure();
    wl_surface_set_buffer_scale(m_surface.get(), scale);
    wl_surface_attach(m_surface.get(), buffer, 0, 0);
    // Each rectangle is in buffer pixels, so at scale 2 a logical 10 x 10 area arrives here as 20
    // x 20.
    for (const TRect& rect : damage)
        wl_surface_damage_buffer(m_surface.get(), rect.Left, rect.Top, rect.width(), rect.height());
    wl_surface_commit(m_surface.get());
}

void OverlaySurface::answerConfigure()
{
    // Marked as mapped even when no configure waits, because a buffer is attached right after this
    // call.
    m_mapped = true;
    if (!m_unanswered)
        return;
    // The role decides which acknowledgement is sent; each constructor sets only one of the two
    // role objects.
    if (m_layerSurface)
        zwlr_layer_surface_v1_ack_configure(m_layerSurface.get(), m_pendingSerial);
    else
        xdg_surface_ack_configure(m_xdgSurface.get(), m_pendingSerial);
    m_unanswered = false;
}

void OverlaySurface::onConfigure(void* data, zwlr_layer_surface_v1*, uint32_t serial, uint32_t width, uint32_t height)
{
    auto* overlay = static_cast<OverlaySurface*>(data);
    overlay->m_pendingSerial = serial;
    overlay->m_unanswered = true;
    // The protocol's unsigned sizes are kept as int32_t; configured() reads a zero in either one
    // as not yet sized.
    overlay->m_width = int32_t(width);
    overlay->m_height = int32_t(height);
}

void OverlaySurface::onClosed(void* data, zwlr_layer_surface_v1*)
{
    static_cast<OverlaySurface*>(data)->m_closed = true;
}

} // namespace platform::wayland
