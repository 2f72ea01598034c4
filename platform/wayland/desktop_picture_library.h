#pragma once

// SCREEN mode's pictures where the compositor gives no copy of the screen
// (the desktop portal's screenshot, the desktop's wallpaper) need GIO and
// gdk-pixbuf, which cost the saver three megabytes of memory wherever it
// runs. They live in a library of ours that the Wayland library loads only
// when SCREEN mode finds no screen copy; it is installed with the Wayland
// library.

#include "platform/raster/surface.h"
#include "platform/wayland/output_layout.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

namespace platform::wayland {

inline constexpr const char* DesktopPictureLibraryFileName = "lumero32-desktop-picture.so";

// The library's functions, by the names it exports them under; as
// PortalScreenshot (portal_screenshot.h) and DesktopWallpaper
// (wallpaper_source.h).
using PortalScreenshotEntry = std::optional<Surface>(
    const OutputLayout& layout, int32_t scale, std::chrono::milliseconds timeout, std::string& why);
inline constexpr const char* PortalScreenshotEntryName = "lumero32_portal_screenshot";
using DesktopWallpaperEntry = std::optional<Surface>(const OutputLayout& layout, int32_t scale, std::string& source);
inline constexpr const char* DesktopWallpaperEntryName = "lumero32_desktop_wallpaper";

// Through the library, loaded at the first call. Both throw PlatformError,
// saying why, when the library cannot be loaded.
std::optional<Surface> PortalScreenshotFromLibrary(
    const OutputLayout& layout, int32_t scale, std::chrono::milliseconds timeout, std::string& why);
std::optional<Surface> DesktopWallpaperFromLibrary(const OutputLayout& layout, int32_t scale, std::string& source);

} // namespace platform::wayland
