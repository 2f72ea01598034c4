#pragma once

#include <cstdint>
#include <memory>

namespace platform {

class Surface;

// The whole screen (every monitor) as it is now, with every window on it;
// nullptr when it cannot be read or there is no memory to hold it.
std::unique_ptr<Surface> SnapshotScreen();

} // namespace platform
