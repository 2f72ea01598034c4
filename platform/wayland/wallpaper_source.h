#pragma once

#include "platform/raster/surface.h"
#include "platform/wayland/output_layout.h"

#include <functional>
#include <optional>
#include <string>

namespace platform::wayland {

// The desktop's wallpaper over the layout, as the desktop lays it on each
// monitor, at `scale` pixels per logical pixel (one picture of the layout's
// bounds, as ComposeLayoutPicture makes): the desktop named by
// XDG_CURRENT_DESKTOP, with its settings (GNOME's, Cinnamon's and MATE's
// through GSettings, KDE Plasma's from its desktop file) and the picture
// decoded by gdk-pixbuf. nullopt when this desktop's wallpaper is not known
// or cannot be read; `source` then says why, else names the picture.
std::optional<Surface> DesktopWallpaper(const OutputLayout& layout, int32_t scale, std::string& source);

// A picture file of any format gdk-pixbuf reads, any transparency over
// `background`, at the size that `sizeFor` gives for the file's own (its own
// without one); nullopt, with the cause in `failure`, when it cannot be read
// or exceeds MaxSurfacePixels.
std::optional<Surface> DecodePictureFile(const std::string& path, uint32_t background, std::string& failure,
    const std::function<TPoint(TPoint)>& sizeFor = {});

} // namespace platform::wayland
