/*
 * Reads where the desktop keeps its wallpaper and lays that picture over an output. Small parsers
 * turn GNOME settings (picture options, URIs, colours, background XML slideshows) and KDE's applet
 * configuration into a picture path, a fit and a background colour. WallpaperDecodeSize says at
 * what size to decode a picture for a fit and monitor, and LayWallpaper then places the decoded
 * image on a surface of the output's size by nearest-pixel sampling. Both use the same scale rule,
 * the smaller ratio for Scaled and the larger for Zoom and Spanned, so a picture decoded at its
 * computed size is laid at scale 1.
 */
#include "platform/wayland/desktop_wallpaper.h"

#include "common/text_words.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <vector>

namespace platform {

namespace {

    // Callers test for a negative result to reject a character.
    int hexDigit(char c)
    {
        if (c >= '0' && c <= '9')
            return c - '0';
        if (c >= 'a' && c <= 'f')
            return c - 'a' + 10;
        if (c >= 'A' && c <= 'F')
            return c - 'A' + 10;
        return -1;
    }

    // The alpha byte is always full.
    uint32_t opaque(uint32_t red, uint32_t green, uint32_t blue) { return 0xFF000000u | red << 16 | green << 8 | blue; }

    // The text between `open` and the next `close` from `from` on; the end
    // of the close in `after`.
    std::optional<std::string_view> between(
        std::string_view text, std::string_view open, std::string_view close, size_t from, size_t* after = nullptr)
    {
        // The close is sought after the open's end; the returned view points into `text`.
        const size_t start = text.find(open, from);
        if (start == std::string_view::npos)
            return std::nullopt;
        const size_t end = text.find(close, start + open.size());
        if (end == std::string_view::npos)
            return std::nullopt;
        if (after)
            *after = end + close.size();
        return text.substr(start + open.size(), end - start - open.size());
    }

    // The value of attribute `name` in an element's opening text.
    std::optional<int> attribute(std::string_view element, std::string_view name)
    {
        // Matches `name="` anywhere in the element: for `<size width="1920" height="1080"`,
        // "width" gives 1920.
        const std::string key = std::string(name) + "=\"";
        const size_t at = element.find(key);
        if (at == std::string_view::npos)
            return std::nullopt;
        const size_t end = element.find('"', at + key.size());
        if (end == std::string_view::npos)
            return std::nullopt;
        return WholeNumber(element.substr(at + key.size(), end - at - key.size()));
    }

    // Nearest-pixel sampling of `image` over a target, where the target's
    // pixel (x, y) shows the image's (x - left, y - top) / scale, and the
    // background beyond the image.
    Surface sampled(const Surface& image, double scaleX, double scaleY, double left, double top, uint32_t background,
        int32_t width, int32_t height)
    {
        // Target pixels that fall outside the image keep the background.
        Surface laid(width, height, background);
        std::vector<int32_t> columns(size_t(std::max(width, 0)));
        // A column depends only on x, so it is worked out once for all rows, at each pixel's
        // centre: with scaleX 2 and left 0, x 3 reads column floor(3.5 / 2) = 1.
        for (int32_t x = 0; x < width; ++x)
            columns[size_t(x)] = int32_t(std::floor((x + 0.5 - left) / scaleX));
        for (int32_t y = 0; y < height; ++y) {
            const auto row = int32_t(std::floor((y + 0.5 - top) / scaleY));
            if (row < 0 || row >= image.height())
                continue;
            uint32_t* to = laid.row(y);
            const uint32_t* from = image.row(row);
            for (int32_t x = 0; x < width; ++x) {
                const int32_t column = columns[size_t(x)];
                if (column >= 0 && column < image.width())
                    to[x] = from[column];
            }
        }
        return laid;
    }

} // namespace

// An empty or unknown name falls to Zoom; "wallpaper" means tiled.
WallpaperFit WallpaperFitNamed(std::string_view options)
{
    options = TrimmedBlanks(options);
    if (options == "none")
        return WallpaperFit::None;
    if (options == "wallpaper")
        return WallpaperFit::Tiled;
    if (options == "centered")
        return WallpaperFit::Centered;
    if (options == "scaled")
        return WallpaperFit::Scaled;
    if (options == "stretched")
        return WallpaperFit::Stretched;
    if (options == "spanned")
        return WallpaperFit::Spanned;
    return WallpaperFit::Zoom;
}

const std::string& ChosenPictureUri(const GnomeBackground& background)
{
    // The dark picture is used only under prefer-dark and when it is set.
    if (background.colorScheme == "prefer-dark" && !background.pictureUriDark.empty())
        return background.pictureUriDark;
    return background.pictureUri;
}

std::optional<std::string> PathOfFileUri(std::string_view uri)
{
    uri = TrimmedBlanks(uri);
    // A bare absolute path is taken as it stands, with no percent decoding.
    if (uri.starts_with('/'))
        return std::string(uri);
    constexpr std::string_view Scheme = "file://";
    if (!uri.starts_with(Scheme))
        return std::nullopt;
    uri.remove_prefix(Scheme.size());
    // file://localhost/path names a local path too; file://other/path does not.
    if (uri.starts_with("localhost/"))
        uri.remove_prefix(std::string_view("localhost").size());
    if (!uri.starts_with('/'))
        return std::nullopt;
    std::string path;
    for (size_t i = 0; i < uri.size(); ++i) {
        // "%20" becomes a space; a '%' without two hex digits after it is kept as it is.
        if (uri[i] == '%' && i + 2 < uri.size() && hexDigit(uri[i + 1]) >= 0 && hexDigit(uri[i + 2]) >= 0) {
            path += char(hexDigit(uri[i + 1]) * 16 + hexDigit(uri[i + 2]));
            i += 2;
        } else {
            path += uri[i];
        }
    }
    return path;
}

std::optional<uint32_t> ParseDesktopColour(std::string_view text)
{
    text = TrimmedBlanks(text);
    if (text.starts_with('#')) {
        text.remove_prefix(1);
        if (text.size() != 3 && text.size() != 6)
            return std::nullopt;
        if (std::any_of(text.begin(), text.end(), [](char c) { return hexDigit(c) < 0; }))
            return std::nullopt;
        const auto channel = [&](int i) -> uint32_t {
            // In the short form each digit is repeated: 'a' (10) × 17 = 170, that is 0xAA.
            if (text.size() == 3)
                return uint32_t(hexDigit(text[size_t(i)]) * 17);
            return uint32_t(hexDigit(text[size_t(2 * i)]) * 16 + hexDigit(text[size_t(2 * i + 1)]));
        };
        return opaque(channel(0), channel(1), channel(2));
    }
    // KDE's r,g,b (a fourth part, alpha, is left aside).
    uint32_t channels[3] = {};
    // "255,128,0" gives three channels; "1,2" fails because its second part ends the text before
    // the third.
    for (int i = 0; i < 3; ++i) {
        const size_t comma = text.find(',');
        const std::optional<int> value = WholeNumber(text.substr(0, comma));
        if (!value || *value < 0 || *value > 255)
            return std::nullopt;
        channels[i] = uint32_t(*value);
        if (comma == std::string_view::npos) {
            if (i != 2)
                return std::nullopt;
            text = {};
        } else {
            text.remove_prefix(comma + 1);
        }
    }
    return opaque(channels[0], channels[1], channels[2]);
}

std::optional<std::string> StaticPictureOfBackgroundXml(std::string_view xml, TPoint size)
{
    // Only the first <static> slide counts; transitions and timed slides are not read.
    const std::optional<std::string_view> slide = between(xml, "<static>", "</static>", 0);
    if (!slide)
        return std::nullopt;
    const std::optional<std::string_view> file = between(*slide, "<file>", "</file>", 0);
    if (!file)
        return std::nullopt;
    if (file->find("<size") == std::string_view::npos) {
        const std::string_view path = TrimmedBlanks(*file);
        return path.empty() ? std::nullopt : std::optional<std::string>(path);
    }
    // One picture in several sizes: the one nearest to the monitor's.
    std::optional<std::string> nearest;
    int64_t nearestDistance = std::numeric_limits<int64_t>::max();
    for (size_t at = 0;;) {
        const size_t open = file->find("<size", at);
        if (open == std::string_view::npos)
            break;
        const size_t close = file->find('>', open);
        const size_t end = file->find("</size>", open);
        // A size element with no end stops the search; those found so far still count.
        if (close == std::string_view::npos || end == std::string_view::npos || end < close)
            break;
        const std::string_view element = file->substr(open, close - open);
        const std::string_view path = TrimmedBlanks(file->substr(close + 1, end - close - 1));
        // A missing width or height counts as 0, which puts that size far from any monitor.
        const int64_t width = attribute(element, "width").value_or(0);
        const int64_t height = attribute(element, "height").value_or(0);
        // On a 1920×1080 monitor, 1920×1200 is 120 away and 2560×1440 is 1000, so the first wins;
        // on a tie the earlier stays.
        const int64_t distance = std::abs(width - size.X) + std::abs(height - size.Y);
        if (!path.empty() && distance < nearestDistance) {
            nearest = std::string(path);
            nearestDistance = distance;
        }
        // The next search starts after this element's closing tag.
        at = end;
    }
    return nearest;
}

std::optional<KdeWallpaper> KdeWallpaperOfAppletsrc(std::string_view text)
{
    constexpr std::string_view Suffix = "[Wallpaper][org.kde.image][General]";
    bool inPicture = false;
    std::optional<KdeWallpaper> found;
    KdeWallpaper current;
    // Only the first section that set an Image is kept; later ones are read but ignored.
    const auto finish = [&] {
        if (inPicture && !current.image.empty() && !found)
            found = current;
    };
    while (!text.empty()) {
        const size_t newline = text.find('\n');
        const std::string_view line = TrimmedBlanks(text.substr(0, newline));
        // A last line without a newline takes the rest of the text.
        text.remove_prefix(newline == std::string_view::npos ? text.size() : newline + 1);
        if (line.starts_with('[')) {
            finish();
            // Each section header ends the previous section and resets what was gathered.
            inPicture = line.starts_with("[Containments]") && line.ends_with(Suffix);
            current = KdeWallpaper {};
            continue;
        }
        if (!inPicture)
            continue;
        const size_t equals = line.find('=');
        if (equals == std::string_view::npos)
            continue;
        const std::string_view key = TrimmedBlanks(line.substr(0, equals));
        const std::string_view value = TrimmedBlanks(line.substr(equals + 1));
        if (key == "Image") {
            current.image = std::string(value);
        } else if (key == "FillMode") {
            // Qt's fill modes, by number.
            switch (WholeNumber(value).value_or(2)) {
            case 0:
                current.fit = WallpaperFit::Stretched;
                break;
            case 1:
                current.fit = WallpaperFit::Scaled;
                break;
            case 3:
            case 4:
            case 5:
                current.fit = WallpaperFit::Tiled;
                break;
            case 6:
                current.fit = WallpaperFit::Centered;
                break;
            default:
                current.fit = WallpaperFit::Zoom;
                break;
            }
        } else if (key == "Color") {
            // An unreadable Color leaves no colour, even if an earlier line set one.
            current.colour = ParseDesktopColour(value);
        }
    }
    finish();
    return found;
}

TPoint WallpaperDecodeSize(TPoint picture, WallpaperFit fit, TPoint monitor)
{
    // With a non-positive side anywhere the picture's own size is kept.
    if (picture.X <= 0 || picture.Y <= 0 || monitor.X <= 0 || monitor.Y <= 0)
        return picture;
    switch (fit) {
    case WallpaperFit::None:
    case WallpaperFit::Tiled:
    case WallpaperFit::Centered:
        return picture;
    case WallpaperFit::Stretched:
        return monitor;
    case WallpaperFit::Scaled:
    case WallpaperFit::Zoom:
    case WallpaperFit::Spanned:
        break;
    }
    // Picture 4000×2000 on a 1920×1080 monitor: across 0.48, down 0.54; Scaled uses 0.48 and gives
    // 1920×960, Zoom 0.54 and gives 2160×1080.
    const double across = double(monitor.X) / picture.X;
    const double down = double(monitor.Y) / picture.Y;
    // The small subtraction keeps a product such as 1080.0000001 from rounding up to 1081.
    const double scale = fit == WallpaperFit::Scaled ? std::min(across, down) : std::max(across, down);
    // At least the monitor's side along the side that fits it exactly.
    return { std::max<int32_t>(1, int32_t(std::ceil(picture.X * scale - 1e-6))),
        std::max<int32_t>(1, int32_t(std::ceil(picture.Y * scale - 1e-6))) };
}

Surface LayWallpaper(const Surface& image, WallpaperFit fit, uint32_t background, int32_t width, int32_t height)
{
    // No fit or an empty image gives plain background.
    if (fit == WallpaperFit::None || image.isEmpty())
        return Surface(width, height, background);
    const double imageWidth = image.width();
    const double imageHeight = image.height();
    switch (fit) {
    case WallpaperFit::Tiled: {
        Surface laid(width, height, background);
        for (int32_t y = 0; y < height; ++y) {
            // Tiles start at the target's top-left and wrap by modulo: with an image 100 wide, x
            // 250 reads column 50.
            const uint32_t* from = image.row(y % image.height());
            uint32_t* to = laid.row(y);
            for (int32_t x = 0; x < width; ++x)
                to[x] = from[x % image.width()];
        }
        return laid;
    }
    case WallpaperFit::Centered:
        // An 800-wide image on 1920 starts at 560; a 2000-wide one at -40, cut equally on both
        // sides.
        return sampled(image, 1, 1, std::floor((width - imageWidth) / 2), std::floor((height - imageHeight) / 2),
            background, width, height);
    case WallpaperFit::Stretched:
        // Each axis is scaled on its own, so proportions follow the target.
        return sampled(image, width / imageWidth, height / imageHeight, 0, 0, background, width, height);
    case WallpaperFit::Scaled:
    case WallpaperFit::Zoom:
    case WallpaperFit::Spanned:
    // None has already returned above.
    case WallpaperFit::None:
        break;
    }
    const double across = width / imageWidth;
    const double down = height / imageHeight;
    const double scale = fit == WallpaperFit::Scaled ? std::min(across, down) : std::max(across, down);
    // Offsets centre the scaled image: Scaled leaves background bands, Zoom and Spanned crop
    // evenly. A 2160×1080 image under Zoom on 1920×1080 gets scale 1 and left -120.
    return sampled(image, scale, scale, (width - imageWidth * scale) / 2, (height - imageHeight * scale) / 2,
        background, width, height);
}

} // namespace platform
