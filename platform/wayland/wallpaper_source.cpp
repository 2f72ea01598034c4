/*
 * Finds which desktop XDG_CURRENT_DESKTOP names, reads that desktop's wallpaper settings
 * (GSettings schemas, or Plasma's appletsrc file), decodes the chosen picture with gdk-pixbuf and
 * lays it on each output. desktopWallpaper picks the reader, DecodePictureFile turns a file into
 * an opaque Surface at a size the fit decides, and DesktopWallpaper lays that picture out per
 * output or spanned and composes one picture of the layout. Failures are not thrown: they come
 * back as nullopt, with the reason written into the caller's string.
 */
#include "platform/wayland/wallpaper_source.h"

#include "platform/gio/session_bus.h"
#include "platform/wayland/desktop_wallpaper.h"

#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <sstream>
#include <vector>

namespace platform::wayland {

namespace {

    namespace fs = std::filesystem;

    // Deleter for unique_ptr over GObjects (GSettings, GdkPixbuf), dropping one reference.
    struct GObjectRelease {
        void operator()(gpointer object) const { g_object_unref(object); }
    };

    // What a desktop's settings say of its wallpaper.
    struct Wallpaper {
        std::string path; // empty for none
        WallpaperFit fit = WallpaperFit::Zoom;
        uint32_t background = OpaqueBlack;
    };

    // Only a regular file is read: a named pipe named by a setting would
    // hold the saver up for as long as nobody writes to it.
    bool regularFile(const std::string& path)
    {
        std::error_code error;
        return fs::is_regular_file(path, error);
    }

    std::string fileText(const std::string& path)
    {
        // A missing, unreadable or non-regular file reads as empty text, which the parsers then
        // treat as no setting.
        if (!regularFile(path))
            return {};
        std::ifstream file(path);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

    // A GSettings schema's keys, only where it is installed.
    class SchemaSettings {
    public:
        // An uninstalled schema leaves m_settings null, so the object tests false and every key
        // reads as empty.
        explicit SchemaSettings(const char* id)
        {
            m_schema = gio::InstalledSchema(id);
            if (m_schema)
                m_settings.reset(g_settings_new_full(m_schema.get(), nullptr, nullptr));
        }
        explicit operator bool() const { return m_settings != nullptr; }

        // The key's text; empty where the schema has no such key (an older release).
        std::string text(const char* key) const
        {
            // The key is checked first because GLib treats asking for a key the schema lacks as a
            // programming error rather than returning nothing.
            if (!m_settings || !g_settings_schema_has_key(m_schema.get(), key))
                return {};
            gchar* value = g_settings_get_string(m_settings.get(), key);
            std::string text = value ? value : "";
            g_free(value);
            return text;
        }

        // An enumeration's key by its nick ("zoom", "prefer-dark").
        std::string nick(const char* key) const
        {
            if (!m_settings || !g_settings_schema_has_key(m_schema.get(), key))
                return {};
            GVariant* value = g_settings_get_value(m_settings.get(), key);
            // Enumeration keys come back as string variants holding the nick; any other type reads
            // as empty, which WallpaperFitNamed then has to handle.
            std::string nick
                = g_variant_is_of_type(value, G_VARIANT_TYPE_STRING) ? g_variant_get_string(value, nullptr) : "";
            g_variant_unref(value);
            return nick;
        }

    private:
        gio::Schema m_schema;
        std::unique_ptr<GSettings, GObjectRelease> m_settings;
    };

    // GNOME's and Cinnamon's keys, which Cinnamon keeps under a name of its own.
    std::optional<Wallpaper> gnomeLike(const char* backgroundSchema, const char* interfaceSchema)
    {
        const SchemaSettings settings(backgroundSchema);
        if (!settings)
            return std::nullopt;
        // Both picture URIs go to ChosenPictureUri together with the interface schema's
        // colour-scheme nick; an unparsable primary colour falls back to opaque black.
        GnomeBackground background { settings.text("picture-uri"), settings.text("picture-uri-dark"),
            SchemaSettings(interfaceSchema).nick("color-scheme"), settings.nick("picture-options"),
            settings.text("primary-color") };
        Wallpaper wallpaper;
        wallpaper.path = PathOfFileUri(ChosenPictureUri(background)).value_or("");
        wallpaper.fit = WallpaperFitNamed(background.pictureOptions);
        wallpaper.background = ParseDesktopColour(background.primaryColor).value_or(OpaqueBlack);
        return wallpaper;
    }

    std::optional<Wallpaper> mate()
    {
        const SchemaSettings settings("org.mate.background");
        if (!settings)
            return std::nullopt;
        Wallpaper wallpaper;
        // MATE's key already holds a path, so no URI is converted.
        wallpaper.path = settings.text("picture-filename");
        wallpaper.fit = WallpaperFitNamed(settings.nick("picture-options"));
        wallpaper.background = ParseDesktopColour(settings.text("primary-color")).value_or(OpaqueBlack);
        return wallpaper;
    }

    std::string configFolder()
    {
        // XDG_CONFIG_HOME counts only when absolute; otherwise HOME/.config, which becomes
        // "/.config" when HOME is unset.
        if (const char* config = std::getenv("XDG_CONFIG_HOME"); config && *config == '/')
            return config;
        const char* home = std::getenv("HOME");
        return std::string(home ? home : "") + "/.config";
    }

    // A KDE wallpaper package: the picture of its contents/images/ whose
    // name (WIDTHxHEIGHT.ext) is nearest to `size`.
    std::string packagePicture(const std::string& folder, TPoint size)
    {
        std::error_code error;
        std::string nearest;
        // -1 marks "nothing found yet", so the first named picture is always taken and later ones
        // replace it only when strictly nearer; ties keep the earlier entry in directory order.
        long nearestDistance = -1;
        // A missing images folder sets `error` and the loop runs zero times, returning an empty
        // path.
        for (const auto& entry : fs::directory_iterator(folder + "/contents/images", error)) {
            const std::string name = entry.path().stem().string();
            const size_t x = name.find('x');
            if (x == std::string::npos)
                continue;
            const long width = std::strtol(name.c_str(), nullptr, 10);
            const long height = std::strtol(name.c_str() + x + 1, nullptr, 10);
            // Distance is the sum of the width and height differences: for a 2560x1440 output,
            // "1920x1080" scores 640 + 360 = 1000 and "3840x2160" scores 1280 + 720 = 2000, so
            // 1920x1080 wins.
            const long distance = std::labs(width - size.X) + std::labs(height - size.Y);
            if (nearestDistance < 0 || distance < nearestDistance) {
                nearest = entry.path().string();
                nearestDistance = distance;
            }
        }
        return nearest;
    }

    std::optional<Wallpaper> kde(TPoint size)
    {
        const std::string appletsrc = fileText(configFolder() + "/plasma-org.kde.plasma.desktop-appletsrc");
        // Plasma writes the picture only once the user has chosen one.
        KdeWallpaper chosen = KdeWallpaperOfAppletsrc(appletsrc).value_or(
            KdeWallpaper { "/usr/share/wallpapers/Next", WallpaperFit::Zoom, std::nullopt });
        Wallpaper wallpaper;
        wallpaper.path = PathOfFileUri(chosen.image).value_or("");
        wallpaper.fit = chosen.fit;
        wallpaper.background = chosen.colour.value_or(OpaqueBlack);
        std::error_code error;
        // A wallpaper package is a directory, not a picture: the file of the nearest size inside
        // it is taken instead.
        if (!wallpaper.path.empty() && fs::is_directory(wallpaper.path, error))
            wallpaper.path = packagePicture(wallpaper.path, size);
        return wallpaper;
    }

    // The desktops that XDG_CURRENT_DESKTOP names, lower case ("ubuntu:GNOME").
    std::vector<std::string> currentDesktops()
    {
        std::vector<std::string> names;
        const char* value = std::getenv("XDG_CURRENT_DESKTOP");
        std::string all = value ? value : "";
        std::transform(all.begin(), all.end(), all.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        // Running while `from <= size` yields one entry even for an unset variable (a single empty
        // name) and an empty entry after a trailing colon; "ubuntu:GNOME" gives "ubuntu" then
        // "gnome".
        for (size_t from = 0; from <= all.size();) {
            const size_t colon = std::min(all.find(':', from), all.size());
            names.push_back(all.substr(from, colon - from));
            from = colon + 1;
        }
        return names;
    }

    std::optional<Wallpaper> desktopWallpaper(TPoint size, std::string& desktop)
    {
        for (const std::string& name : currentDesktops()) {
            // `desktop` keeps the first recognised name even when its reader then finds no
            // settings, so the caller can say whose settings were missing.
            desktop = name;
            if (name == "gnome" || name == "unity" || name == "budgie" || name == "pantheon")
                return gnomeLike("org.gnome.desktop.background", "org.gnome.desktop.interface");
            if (name == "x-cinnamon" || name == "cinnamon")
                return gnomeLike("org.cinnamon.desktop.background", "org.cinnamon.desktop.interface");
            if (name == "mate")
                return mate();
            if (name == "kde")
                return kde(size);
        }
        desktop.clear();
        return std::nullopt;
    }

} // namespace

std::optional<Surface> DecodePictureFile(
    const std::string& path, uint32_t background, std::string& failure, const std::function<TPoint(TPoint)>& sizeFor)
{
    int width = 0;
    int height = 0;
    // gdk_pixbuf_get_file_info gives the file's own size without decoding it, so the size limit is
    // checked before any pixels are made.
    if (!regularFile(path) || !gdk_pixbuf_get_file_info(path.c_str(), &width, &height)) {
        failure = "cannot read the picture " + path;
        return std::nullopt;
    }
    const TPoint size = sizeFor ? sizeFor({ width, height }) : TPoint { width, height };
    if (!SurfaceSizeAllowed(size.X, size.Y)) {
        failure = "the picture " + path + " is too large";
        return std::nullopt;
    }
    GError* error = nullptr;
    // Decoded at the size it shows at: a large photograph's decoder skips
    // what would be thrown away, a drawing is drawn at that size.
    std::unique_ptr<GdkPixbuf, GObjectRelease> pixbuf(size.X == width && size.Y == height
            ? gdk_pixbuf_new_from_file(path.c_str(), &error)
            : gdk_pixbuf_new_from_file_at_scale(path.c_str(), size.X, size.Y, FALSE, &error));
    if (!pixbuf) {
        failure = "cannot read the picture " + path + (error ? std::string(": ") + error->message : "");
        g_clear_error(&error);
        return std::nullopt;
    }
    const int channels = gdk_pixbuf_get_n_channels(pixbuf.get());
    const bool alpha = gdk_pixbuf_get_has_alpha(pixbuf.get());
    // Only 8-bit samples with at least three channels, four with alpha, are read, since the loop
    // below reads bytes 0 to 2, and byte 3 for opacity.
    if (gdk_pixbuf_get_bits_per_sample(pixbuf.get()) != 8 || channels < (alpha ? 4 : 3)) {
        failure = "the picture " + path + " has a pixel format this program does not read";
        return std::nullopt;
    }
    Surface surface(gdk_pixbuf_get_width(pixbuf.get()), gdk_pixbuf_get_height(pixbuf.get()));
    const guchar* pixels = gdk_pixbuf_read_pixels(pixbuf.get());
    const int stride = gdk_pixbuf_get_rowstride(pixbuf.get());
    const auto over = [](uint32_t value, uint32_t under, uint32_t opacity) {
        // Each channel is blended over the background with rounding: value 255 at opacity 128 over
        // 0 gives (32640 + 127) / 255 = 128. At opacity 255 the value is kept exactly.
        return (value * opacity + under * (255 - opacity) + 127) / 255;
    };
    for (int32_t y = 0; y < surface.height(); ++y) {
        const guchar* from = pixels + int64_t(y) * stride;
        uint32_t* to = surface.row(y);
        for (int32_t x = 0; x < surface.width(); ++x, from += channels) {
            const uint32_t opacity = alpha ? from[3] : 255;
            // The result is packed as 0xFFRRGGBB from the pixbuf's R, G, B byte order; the
            // background's own top byte is ignored, so the surface is always opaque.
            to[x] = 0xFF000000u | over(from[0], (background >> 16) & 0xFF, opacity) << 16
                | over(from[1], (background >> 8) & 0xFF, opacity) << 8 | over(from[2], background & 0xFF, opacity);
        }
    }
    return surface;
}

std::optional<Surface> DesktopWallpaper(const OutputLayout& layout, int32_t scale, std::string& source)
{
    const TRect bounds = LayoutBounds(layout);
    if (bounds.isEmpty()) {
        source = "no output";
        return std::nullopt;
    }
    // The first output's size in pixels chooses among sized pictures (KDE packages, GNOME
    // background XML); the fit below uses all outputs.
    const TPoint firstSize { layout.front().logical.width() * scale, layout.front().logical.height() * scale };
    std::string desktop;
    std::optional<Wallpaper> wallpaper = desktopWallpaper(firstSize, desktop);
    if (!wallpaper) {
        // An empty `desktop` means no name in XDG_CURRENT_DESKTOP was recognised; otherwise the
        // recognised desktop had no readable settings.
        source = desktop.empty() ? "XDG_CURRENT_DESKTOP names no desktop whose wallpaper this program reads"
                                 : "no settings of " + desktop + "'s wallpaper";
        return std::nullopt;
    }
    // GNOME's background XML: its static picture of the nearest size.
    if (wallpaper->path.ends_with(".xml"))
        wallpaper->path = StaticPictureOfBackgroundXml(fileText(wallpaper->path), firstSize).value_or("");
    Surface image;
    if (wallpaper->fit != WallpaperFit::None && !wallpaper->path.empty()) {
        // The largest monitor's (the layout's when spanned) size decides.
        TPoint monitor { bounds.width() * scale, bounds.height() * scale };
        if (wallpaper->fit != WallpaperFit::Spanned) {
            // Otherwise width and height are each the largest over all outputs, possibly from
            // different ones: 1920x1200 beside 2560x1080 gives 2560x1200, so no output gets a
            // picture decoded smaller than it needs.
            monitor = {};
            for (const OutputPlace& place : layout)
                monitor = { std::max(monitor.X, place.logical.width() * scale),
                    std::max(monitor.Y, place.logical.height() * scale) };
        }
        const WallpaperFit fit = wallpaper->fit;
        // A failed decode writes its reason straight into `source`, which the caller reports.
        std::optional<Surface> read = DecodePictureFile(wallpaper->path, wallpaper->background, source,
            [&](TPoint own) { return WallpaperDecodeSize(own, fit, monitor); });
        if (!read)
            return std::nullopt;
        image = std::move(*read);
        source = wallpaper->path;
    } else {
        // With fit None or no picture, `image` stays an empty Surface and LayWallpaper gets only
        // the background colour to fill with.
        source = "the background colour of " + desktop;
    }
    std::vector<OutputPicture> pictures;
    if (wallpaper->fit == WallpaperFit::Spanned) {
        // Spanned lays one picture over the whole bounds as a single place with id 0 and no name,
        // instead of one picture per output.
        pictures.push_back({ OutputPlace { 0, "", bounds, scale },
            LayWallpaper(
                image, wallpaper->fit, wallpaper->background, bounds.width() * scale, bounds.height() * scale) });
    } else {
        for (const OutputPlace& place : layout)
            pictures.push_back({ place,
                LayWallpaper(image, wallpaper->fit, wallpaper->background, place.logical.width() * scale,
                    place.logical.height() * scale) });
    }
    return ComposeLayoutPicture(pictures, scale);
}

} // namespace platform::wayland
