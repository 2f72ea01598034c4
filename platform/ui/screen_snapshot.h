#pragma once

#include <memory>

namespace platform {

class Surface;

// The whole X screen as it is now, at the root window's size; nullptr when it
// cannot be read or there is no memory to hold it.
std::unique_ptr<Surface> SnapshotScreen();

} // namespace platform
