#pragma once

#include <memory>

namespace platform {

class WindowSystemBackend;

// The Wayland window system, for the choice of platform/window_system: the
// program's side, which links nothing of Wayland and loads the Wayland
// library for the saver window.
std::unique_ptr<WindowSystemBackend> CreateWaylandBackend();

} // namespace platform
