#pragma once

// The window systems that the Linux program can run on, by the names of
// their folders in platform/ (platform/x11, platform/wayland), in the order of
// the choice table; each folder holds its backend object in NAME_backend.cpp.

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> WindowSystemNames();

} // namespace platform
