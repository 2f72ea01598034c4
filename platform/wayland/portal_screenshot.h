#pragma once

#include "platform/raster/surface.h"
#include "platform/wayland/output_layout.h"

#include <chrono>
#include <optional>
#include <string>

namespace platform::wayland {

// The screen through the desktop portal (org.freedesktop.portal.Screenshot,
// not interactive), brought to the layout's bounds at `scale` pixels per
// logical pixel. Asked only where the user has already let this program take
// screenshots (the portal's permission store says "yes" for it): before
// that, the portal would show a box asking, or refuse a program without
// focus. Waits at most `timeout` in all; the picture file the portal saves
// is removed once read. nullopt, with the cause in `why`, when the portal is
// not asked, refuses, or does not answer in time.
std::optional<Surface> PortalScreenshot(
    const OutputLayout& layout, int32_t scale, std::chrono::milliseconds timeout, std::string& why);

} // namespace platform::wayland
