#pragma once

#include "platform/raster/surface.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_outputs.h"

#include <chrono>
#include <functional>
#include <optional>

namespace platform::wayland {

// What the outputs show now, as the compositor composes them and without the
// pointer, in one picture of the layout's bounds at `scale` pixels per
// logical pixel (see ComposeLayoutPicture), each output copied in its own
// pixels into shared memory through zwlr_screencopy_manager_v1 or, where the
// compositor offers only that, ext_image_copy_capture_manager_v1. nullopt
// when the compositor offers neither, there is no output, or a copy fails or
// takes longer than `timeout`. `copied` runs once every output's copy is
// in memory, before they are composed: the screen may change from then on.
constexpr std::chrono::milliseconds CaptureTimeout = std::chrono::seconds(5);
std::optional<Surface> CaptureLayout(WaylandConnection& connection, const WaylandOutputs& outputs,
    std::chrono::milliseconds timeout = CaptureTimeout, int32_t scale = 1, const std::function<void()>& copied = {});

} // namespace platform::wayland
