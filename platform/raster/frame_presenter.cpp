#include "platform/raster/frame_presenter.h"

#include <cstdlib>
#include <string_view>

namespace platform {

FramePath FramePathFromEnvironment()
{
    const char* value = std::getenv("LUMERO_CLIENT_FRAMES");
    if (!value || !*value || std::string_view(value) == "0")
        return FramePath::Server;
    return std::string_view(value) == "noshm" ? FramePath::ClientWithoutSharedMemory : FramePath::Client;
}

} // namespace platform
