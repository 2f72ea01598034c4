// The wake-up floor of bench/saver_wayland_cpu.sh: the least a Wayland client
// that shows something every 20 ms can cost. It covers every output with an
// overlay (layer-shell) surface and one shared buffer of the output's size,
// all black, then wakes at every period's absolute deadline, fills one 16x16
// square of the first output's buffer in the other of two colours, damages
// that square and commits. It asks for no frame callbacks and reads only what
// the compositor has already sent, without waiting for it. Whatever a saver
// costs above this client (and the compositor's share for it) is its own
// drawing and its own loop. Ends on SIGTERM or SIGINT.
//
// Plain libwayland on purpose: no toolkit and none of the program's code.

#include "bench/floor_pacing.h"

#include <wayland-client.h>

// The layer-shell header names an argument `namespace`, a keyword of C++.
#define namespace layerNamespace
#include "protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <poll.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int SquareSide = 16;

using namespace floor_pacing;

struct Output {
    wl_output* output = nullptr;
    wl_surface* surface = nullptr;
    zwlr_layer_surface_v1* layer = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    bool configured = false;
    wl_buffer* buffer = nullptr;
    uint32_t* pixels = nullptr;
};

struct Globals {
    wl_compositor* compositor = nullptr;
    wl_shm* shm = nullptr;
    zwlr_layer_shell_v1* shell = nullptr;
    std::vector<Output> outputs;
};

void onGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t)
{
    auto* globals = static_cast<Globals*>(data);
    if (std::strcmp(interface, wl_compositor_interface.name) == 0)
        globals->compositor
            = static_cast<wl_compositor*>(wl_registry_bind(registry, name, &wl_compositor_interface, 4));
    else if (std::strcmp(interface, wl_shm_interface.name) == 0)
        globals->shm = static_cast<wl_shm*>(wl_registry_bind(registry, name, &wl_shm_interface, 1));
    else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0)
        globals->shell
            = static_cast<zwlr_layer_shell_v1*>(wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1));
    else if (std::strcmp(interface, wl_output_interface.name) == 0)
        globals->outputs.push_back(
            { static_cast<wl_output*>(wl_registry_bind(registry, name, &wl_output_interface, 1)) });
}

void onGlobalRemove(void*, wl_registry*, uint32_t) { }

constexpr wl_registry_listener RegistryListener { onGlobal, onGlobalRemove };

void onConfigure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width, uint32_t height)
{
    auto* output = static_cast<Output*>(data);
    zwlr_layer_surface_v1_ack_configure(layer, serial);
    output->width = width;
    output->height = height;
    output->configured = true;
}

void onClosed(void*, zwlr_layer_surface_v1*) { stopRequested = 1; }

constexpr zwlr_layer_surface_v1_listener LayerListener { onConfigure, onClosed };

// One black buffer of the output's size, shown whole.
bool cover(wl_shm* shm, Output& output)
{
    const size_t stride = size_t(output.width) * 4, size = stride * output.height;
    const int fd = memfd_create("wayland-floor", MFD_CLOEXEC);
    if (fd < 0 || ftruncate(fd, off_t(size)) != 0)
        return false;
    void* memory = mmap(nullptr, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
    if (memory == MAP_FAILED)
        return false;
    output.pixels = static_cast<uint32_t*>(memory);
    for (size_t i = 0; i < size / 4; ++i)
        output.pixels[i] = 0xff000000u;
    wl_shm_pool* pool = wl_shm_create_pool(shm, fd, int32_t(size));
    output.buffer = wl_shm_pool_create_buffer(
        pool, 0, int32_t(output.width), int32_t(output.height), int32_t(stride), WL_SHM_FORMAT_XRGB8888);
    wl_shm_pool_destroy(pool);
    close(fd);
    wl_surface_attach(output.surface, output.buffer, 0, 0);
    wl_surface_damage_buffer(output.surface, 0, 0, INT32_MAX, INT32_MAX);
    wl_surface_commit(output.surface);
    return true;
}

// Handles what the compositor has sent (buffer releases), never waiting.
bool readWithoutWaiting(wl_display* display)
{
    while (wl_display_prepare_read(display) != 0)
        if (wl_display_dispatch_pending(display) < 0)
            return false;
    pollfd fd { wl_display_get_fd(display), POLLIN, 0 };
    if (poll(&fd, 1, 0) > 0) {
        if (wl_display_read_events(display) < 0)
            return false;
    } else {
        wl_display_cancel_read(display);
    }
    return wl_display_dispatch_pending(display) >= 0;
}

} // namespace

int main()
{
    installStopHandlers();
    wl_display* display = wl_display_connect(nullptr);
    if (!display) {
        std::fprintf(stderr, "wayland_floor: cannot connect to the compositor (is WAYLAND_DISPLAY set?)\n");
        return 1;
    }
    Globals globals;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &globals);
    wl_display_roundtrip(display);
    if (!globals.compositor || !globals.shm || !globals.shell || globals.outputs.empty()) {
        std::fprintf(stderr, "wayland_floor: the compositor offers no layer-shell, shared memory or output\n");
        return 1;
    }
    for (Output& output : globals.outputs) {
        output.surface = wl_compositor_create_surface(globals.compositor);
        output.layer = zwlr_layer_shell_v1_get_layer_surface(
            globals.shell, output.surface, output.output, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "wayland-floor");
        zwlr_layer_surface_v1_add_listener(output.layer, &LayerListener, &output);
        zwlr_layer_surface_v1_set_anchor(output.layer,
            ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM | ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT
                | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
        zwlr_layer_surface_v1_set_exclusive_zone(output.layer, -1);
        wl_surface_commit(output.surface);
    }
    wl_display_roundtrip(display);
    for (Output& output : globals.outputs)
        if (!output.configured || !cover(globals.shm, output)) {
            std::fprintf(stderr, "wayland_floor: an output could not be covered\n");
            return 1;
        }
    wl_display_flush(display);

    Output& first = globals.outputs.front();
    const uint32_t colours[2] = { 0xffffcc33u, 0xff336699u };
    timespec deadline {};
    clock_gettime(CLOCK_MONOTONIC, &deadline);
    for (unsigned frame = 0;; ++frame) {
        advance(deadline);
        if (!sleepUntil(deadline) || !readWithoutWaiting(display))
            break;
        for (int y = 0; y < SquareSide; ++y)
            for (int x = 0; x < SquareSide; ++x)
                first.pixels[size_t(y) * first.width + size_t(x)] = colours[frame % 2];
        wl_surface_attach(first.surface, first.buffer, 0, 0);
        wl_surface_damage_buffer(first.surface, 0, 0, SquareSide, SquareSide);
        wl_surface_commit(first.surface);
        wl_display_flush(display);
    }
    wl_display_disconnect(display);
    return 0;
}
