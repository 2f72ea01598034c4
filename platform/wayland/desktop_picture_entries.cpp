// What the desktop picture library exports: its only entries, by the names
// and types that the Wayland library looks them up by.

#include "platform/wayland/desktop_picture_library.h"
#include "platform/wayland/portal_screenshot.h"
#include "platform/wayland/wallpaper_source.h"

#include <type_traits>

extern "C" {

__attribute__((visibility("default"))) std::optional<platform::Surface> lumero32_portal_screenshot(
    const platform::OutputLayout& layout, int32_t scale, std::chrono::milliseconds timeout, std::string& why)
{
    return platform::wayland::PortalScreenshot(layout, scale, timeout, why);
}

__attribute__((visibility("default"))) std::optional<platform::Surface> lumero32_desktop_wallpaper(
    const platform::OutputLayout& layout, int32_t scale, std::string& source)
{
    return platform::wayland::DesktopWallpaper(layout, scale, source);
}

} // extern "C"

static_assert(std::is_same_v<decltype(lumero32_portal_screenshot), platform::wayland::PortalScreenshotEntry>);
static_assert(std::is_same_v<decltype(lumero32_desktop_wallpaper), platform::wayland::DesktopWallpaperEntry>);
