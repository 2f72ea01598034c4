#pragma once

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_proxy.h"

#include "common/types.h"

#include <cstdint>
#include <span>

namespace platform::wayland {

// The saver's surface on one output, in one of two roles. Where the
// compositor has layer-shell: a layer surface in the overlay layer, above
// panels and fullscreen windows, anchored to all four edges, stretched over
// any exclusive zone (-1) and taking the keyboard while it shows. Elsewhere
// (GNOME's mutter): an xdg-shell toplevel made fullscreen on the output, which
// the compositor puts above its panels and gives the keyboard when it is
// focused. The compositor says its size (in logical pixels) with a configure
// event; `closed` means the output has gone and the surface will show no
// more; `closeRequested` that the user asked the toplevel to close (Alt+F4
// taken by the compositor), which is the close command.
//
// When it goes, its role goes at once, which takes it off the screen; its
// wl_surface waits until the events already read (a pointer's enter may name
// it) have been handled, and `connection`, which must outlive it, releases
// it then.
class OverlaySurface {
public:
    OverlaySurface(
        WaylandConnection& connection, wl_compositor* compositor, zwlr_layer_shell_v1* shell, wl_output* output);
    // `outputSize` (logical pixels) is the size taken when the compositor
    // leaves it to us (a configure of 0 x 0).
    OverlaySurface(WaylandConnection& connection, wl_compositor* compositor, xdg_wm_base* shell, wl_output* output,
        TPoint outputSize);
    ~OverlaySurface();
    OverlaySurface(const OverlaySurface&) = delete;
    OverlaySurface& operator=(const OverlaySurface&) = delete;

    wl_surface* surface() const { return m_surface.get(); }
    bool configured() const { return m_width > 0 && m_height > 0; }
    bool closed() const { return m_closed; }
    bool closeRequested() const { return m_closeRequested; }
    // Whether a buffer has been attached: a toplevel is asked focus once it maps.
    bool mapped() const { return m_mapped; }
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

    WaylandConnection& m_connection;
    Owned<wl_surface> m_surface;
    // One role or the other; each goes before its wl_surface.
    Owned<zwlr_layer_surface_v1> m_layerSurface;
    Owned<xdg_surface> m_xdgSurface;
    Owned<xdg_toplevel> m_toplevel;
    TPoint m_outputSize;
    TPoint m_toplevelSize; // of the toplevel's last configure, until its xdg_surface's
    uint32_t m_pendingSerial = 0;
    bool m_unanswered = false;
    bool m_closed = false;
    bool m_closeRequested = false;
    bool m_mapped = false;
    int32_t m_width = 0;
    int32_t m_height = 0;
};

} // namespace platform::wayland
