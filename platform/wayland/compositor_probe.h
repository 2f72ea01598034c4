#pragma once

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/window_system_choice.h"

#include <chrono>
#include <optional>

namespace platform::wayland {

// What a compositor offers that the saver may use.
struct CompositorOffer {
    bool layerShell = false; // zwlr_layer_shell_v1: the overlay above everything
    bool xdgShell = false; // xdg_wm_base: fullscreen windows, where layer-shell is missing
    bool xdgOutput = false; // zxdg_output_manager_v1: the outputs' logical layout
    bool screencopy = false; // zwlr_screencopy_manager_v1: SCREEN mode's picture
    bool imageCopyCapture = false; // ext_image_copy_capture_manager_v1: the same, newer
    bool virtualPointer = false; // zwlr_virtual_pointer_manager_v1: the tests' pointer
};

// Asks the compositor that `display` names (see WaylandConnection::open) what
// it offers; nullopt when none answers within `timeout`.
std::optional<CompositorOffer> ProbeCompositor(
    const char* display, std::chrono::milliseconds timeout = CompositorAnswerTime);

// The probe in the choice rule's terms.
WaylandProbe ProbeForLayerShell(const char* display);

} // namespace platform::wayland
