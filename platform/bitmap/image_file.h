#pragma once

#include "platform/raster/surface.h"

#include <string>

namespace platform {

// Writes the surface as a PNG file. Throws PlatformError naming the path when
// the file cannot be written.
void SavePng(const Surface& surface, const std::string& path);

// Reads a picture file of any format the image library knows (PNG, BMP, ...),
// for tools that stand a saved picture in for the screen. Throws PlatformError
// when it cannot be read or exceeds MaxSurfacePixels.
Surface LoadPictureFile(const std::string& path);

} // namespace platform
