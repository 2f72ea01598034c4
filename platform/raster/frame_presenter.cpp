/*
 * Presenters get a default tiled picture built in memory, and the frame path is read from the
 * environment.
 */
#include "platform/raster/frame_presenter.h"

#include "platform/raster/surface.h"
#include "platform/raster/tile.h"

#include <cstdlib>
#include <string_view>

namespace platform {

void FramePresenter::setTiledPicture(const Surface& tile, int32_t width, int32_t height)
{
    // The full-size tiled surface is built here and handed to setPicture, which keeps it.
    setPicture(TiledSurface(tile, width, height));
}

FramePath FramePathFromEnvironment()
{
    const char* value = std::getenv("LUMERO_CLIENT_FRAMES");
    if (!value || !*value || std::string_view(value) == "0")
        return FramePath::Server;
    return std::string_view(value) == "noshm" ? FramePath::ClientWithoutSharedMemory : FramePath::Client;
}

} // namespace platform
