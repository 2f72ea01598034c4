#pragma once

#include <memory>

namespace platform {

class WindowSystemBackend;

// The X11 window system, for the choice of platform/window_system.
std::unique_ptr<WindowSystemBackend> CreateX11Backend();

} // namespace platform
