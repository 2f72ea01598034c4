#pragma once

#include "platform/raster/surface.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_outputs.h"

#include <chrono>
#include <optional>

namespace platform::wayland {

// What the outputs show now, as the compositor composes them and without the
// pointer, in one picture of the layout's bounds at `scale` pixels per
// logical pixel (see ComposeLayoutPicture), copied through
// zwlr_screencopy_manager_v1 into shared memory, each output in its own
// pixels. nullopt when the compositor offers no screen copy, there is no
// output, or a copy fails or takes longer than `timeout`.
std::optional<Surface> CaptureLayout(WaylandConnection& connection, const WaylandOutputs& outputs, int32_t scale = 1,
    std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace platform::wayland
