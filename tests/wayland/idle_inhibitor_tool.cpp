// lumero32-idle-inhibitor: a window that holds an idle inhibitor, as a video
// player does, for the idle launcher's tests. An xdg_toplevel with one white
// buffer and a zwp_idle_inhibitor_v1 on its surface; "inhibiting" on standard
// output once the compositor has both, then it holds them until a signal ends
// it (the compositor lets go of them with the client). The compositor is
// WAYLAND_DISPLAY's.

#include "platform/wayland/shm_buffer.h"
#include "platform/wayland/wayland_connection.h"

#include "idle-inhibit-unstable-v1-client-protocol.h"
#include "protocols/xdg-shell-client-protocol.h"

#include <cstdio>
#include <cstring>
#include <unistd.h>

using namespace platform::wayland;

namespace {

constexpr auto Timeout = CompositorAnswerTime;

struct Window {
    bool configured = false;
    uint32_t serial = 0;
};

const xdg_wm_base_listener WmBaseListener = {
    .ping = [](void*, xdg_wm_base* base, uint32_t serial) { xdg_wm_base_pong(base, serial); },
};
const xdg_surface_listener SurfaceListener = {
    .configure =
        [](void* data, xdg_surface*, uint32_t serial) {
            auto* window = static_cast<Window*>(data);
            window->configured = true;
            window->serial = serial;
        },
};
// Its later events (bounds, capabilities) come only from versions above the
// one bound, and each release of the protocol may add more: set one by one.
const xdg_toplevel_listener ToplevelListener = [] {
    xdg_toplevel_listener listener {};
    listener.configure = [](void*, xdg_toplevel*, int32_t, int32_t, wl_array*) {};
    listener.close = [](void*, xdg_toplevel*) {};
    return listener;
}();

} // namespace

int main()
{
    auto connection = WaylandConnection::open(nullptr, Timeout);
    if (!connection) {
        std::fprintf(stderr, "lumero32-idle-inhibitor: no compositor answers\n");
        return 1;
    }
    const Global* compositorGlobal = connection->find(wl_compositor_interface.name);
    const Global* baseGlobal = connection->find(xdg_wm_base_interface.name);
    const Global* shmGlobal = connection->find(wl_shm_interface.name);
    const Global* inhibitGlobal = connection->find(zwp_idle_inhibit_manager_v1_interface.name);
    if (!compositorGlobal || !baseGlobal || !shmGlobal || !inhibitGlobal) {
        std::fprintf(stderr, "lumero32-idle-inhibitor: the compositor lacks xdg-shell, wl_shm or idle-inhibit\n");
        return 1;
    }
    wl_registry* registry = wl_display_get_registry(connection->display());
    auto* compositor
        = static_cast<wl_compositor*>(wl_registry_bind(registry, compositorGlobal->name, &wl_compositor_interface, 1));
    auto* base = static_cast<xdg_wm_base*>(wl_registry_bind(registry, baseGlobal->name, &xdg_wm_base_interface, 1));
    auto* shm = static_cast<wl_shm*>(wl_registry_bind(registry, shmGlobal->name, &wl_shm_interface, 1));
    auto* inhibitManager = static_cast<zwp_idle_inhibit_manager_v1*>(
        wl_registry_bind(registry, inhibitGlobal->name, &zwp_idle_inhibit_manager_v1_interface, 1));
    xdg_wm_base_add_listener(base, &WmBaseListener, nullptr);

    Window window;
    wl_surface* surface = wl_compositor_create_surface(compositor);
    xdg_surface* shellSurface = xdg_wm_base_get_xdg_surface(base, surface);
    xdg_surface_add_listener(shellSurface, &SurfaceListener, &window);
    xdg_toplevel* toplevel = xdg_surface_get_toplevel(shellSurface);
    xdg_toplevel_add_listener(toplevel, &ToplevelListener, nullptr);
    xdg_toplevel_set_app_id(toplevel, "lumero32-idle-inhibitor");
    wl_surface_commit(surface);
    if (!connection->dispatchUntil([&] { return window.configured; }, Timeout)) {
        std::fprintf(stderr, "lumero32-idle-inhibitor: the window was never configured\n");
        return 1;
    }
    xdg_surface_ack_configure(shellSurface, window.serial);
    ShmBuffer buffer(shm, 64, 64, 64 * 4, WL_SHM_FORMAT_XRGB8888);
    for (int32_t y = 0; y < buffer.height(); ++y)
        std::memset(buffer.row(y), 0xFF, size_t(buffer.stride()));
    wl_surface_attach(surface, buffer.buffer(), 0, 0);
    wl_surface_commit(surface);
    zwp_idle_inhibitor_v1* inhibitor = zwp_idle_inhibit_manager_v1_create_inhibitor(inhibitManager, surface);
    if (!connection->roundtrip(Timeout)) {
        std::fprintf(stderr, "lumero32-idle-inhibitor: the compositor refused\n");
        return 1;
    }
    std::printf("inhibiting\n");
    std::fflush(stdout);

    // Answering the compositor (its pings) until the test ends it.
    while (wl_display_dispatch(connection->display()) >= 0) { }
    zwp_idle_inhibitor_v1_destroy(inhibitor);
    return 1;
}
