#pragma once

#include "platform/raster/surface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace platform {

struct DecodedBmp {
    Surface image;
    std::vector<uint32_t> colourTable; // packed colours; empty for true colour
};

// Decodes the bytes of a Windows BMP file (not empty). The headers are checked
// first (CheckBmpHeaders) so that the decoder never sees a size beyond the
// bound; a picture the decoder cannot read then raises the invalid bitmap
// error. Throws PlatformError.
DecodedBmp DecodeBmp(std::span<const uint8_t> bytes);

} // namespace platform
