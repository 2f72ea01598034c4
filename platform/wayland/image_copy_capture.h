#pragma once

#include "platform/wayland/output_layout.h"
#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_outputs.h"

#include <chrono>
#include <optional>
#include <vector>

namespace platform::wayland {

// What every output of `layout` shows now, without the pointer, each in its
// own buffer's pixels, copied into shared memory through
// ext_image_copy_capture_manager_v1 with ext_output_image_capture_source_manager_v1:
// the screen copy of compositors that do not offer wlr-screencopy. nullopt
// when the compositor offers these not, or a copy fails or takes longer than
// `timeout`.
std::optional<std::vector<OutputPicture>> CopyThroughImageCopyCapture(WaylandConnection& connection,
    const WaylandOutputs& outputs, const OutputLayout& layout, wl_shm* shm, std::chrono::milliseconds timeout);

} // namespace platform::wayland
