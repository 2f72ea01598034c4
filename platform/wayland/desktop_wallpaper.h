#pragma once

// The desktop's wallpaper as SCREEN mode's picture where the compositor
// gives no copy of the screen (GNOME, KDE Plasma): which picture file the
// desktop's settings name, and how the desktop lays it on each monitor.
// Plain C++: the settings are read and the file decoded elsewhere.

#include "common/types.h"
#include "platform/raster/surface.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// How the desktop lays its picture on a monitor, by GNOME's names
// (org.gnome.desktop.background picture-options).
enum class WallpaperFit {
    None, // no picture: the background colour alone
    Tiled, // "wallpaper": at its own size, repeated from the top left corner
    Centered, // at its own size, in the middle, the colour around
    Scaled, // as large as fits whole, in the middle, the colour around
    Stretched, // to the monitor's size, its proportions lost
    Zoom, // as small as covers the monitor, in the middle, cut at the edges
    Spanned, // one picture zoomed over the bounds of all monitors
};

// GNOME's name of a fit; Zoom, its default, for a name it does not know.
WallpaperFit WallpaperFitNamed(std::string_view options);

// What GNOME's settings say (org.gnome.desktop.background and the colour
// scheme of org.gnome.desktop.interface, empty where a release lacks a key).
struct GnomeBackground {
    std::string pictureUri;
    std::string pictureUriDark; // since GNOME 42
    std::string colorScheme; // "default", "prefer-dark", "prefer-light"; since GNOME 42
    std::string pictureOptions;
    std::string primaryColor;
};

// The picture GNOME shows: the dark one under a dark colour scheme where it
// names one, else the light one.
const std::string& ChosenPictureUri(const GnomeBackground& background);

// The local path a file URI (or an absolute path) names, %-escapes decoded;
// nullopt for another scheme or an empty text.
std::optional<std::string> PathOfFileUri(std::string_view uri);

// A colour as the desktops write it: "#rgb", "#rrggbb" (GNOME) or "r,g,b"
// (KDE; a fourth part, its alpha, left aside), as an opaque pixel; nullopt
// when it is none of these.
std::optional<uint32_t> ParseDesktopColour(std::string_view text);

// GNOME's background XML (a slide show, or one picture in several sizes):
// the file of its first static slide, of the size nearest to `size` where it
// offers several; nullopt when the text holds none.
std::optional<std::string> StaticPictureOfBackgroundXml(std::string_view xml, TPoint size);

// KDE Plasma's desktop containments (plasma-org.kde.plasma.desktop-appletsrc):
// the picture of the first containment whose wallpaper is a picture
// (org.kde.image), with its fill mode and colour where it gives them.
struct KdeWallpaper {
    std::string image; // a file URI, a path, or a wallpaper package's folder
    WallpaperFit fit = WallpaperFit::Zoom;
    std::optional<uint32_t> colour;
};
std::optional<KdeWallpaper> KdeWallpaperOfAppletsrc(std::string_view text);

// The size to decode a picture of `picture` pixels at, to lay it with `fit`
// on a monitor of `monitor` pixels: the size it is laid at where the fit
// scales it, so that no more is decoded than shows and a drawing (SVG) is
// drawn sharp; its own size where it is laid at that (tiled, centered, none).
TPoint WallpaperDecodeSize(TPoint picture, WallpaperFit fit, TPoint monitor);

// The picture of a monitor of `width` x `height` pixels, as the desktop lays
// `image` on it with `fit` over `background`. For Spanned the monitor is the
// bounds of all monitors, and laid as Zoom.
Surface LayWallpaper(const Surface& image, WallpaperFit fit, uint32_t background, int32_t width, int32_t height);

} // namespace platform
