// The Wayland library's side of the desktop picture library: loads it at the
// first call. Links nothing of GIO or gdk-pixbuf.

#include "platform/wayland/desktop_picture_library.h"

#include "platform/linux/program_library.h"

namespace platform::wayland {

namespace {

    constexpr const char* What = "desktop picture library";

    // Loaded once, at the first call that needs it; a failed load is tried
    // again at the next.
    void* library()
    {
        static void* loaded = LoadProgramLibrary(DesktopPictureLibraryFileName, What);
        return loaded;
    }

    template <typename Entry> Entry* entry(const char* name)
    {
        return reinterpret_cast<Entry*>(ProgramLibrarySymbol(library(), name, What));
    }

} // namespace

std::optional<Surface> PortalScreenshotFromLibrary(
    const OutputLayout& layout, int32_t scale, std::chrono::milliseconds timeout, std::string& why)
{
    return entry<PortalScreenshotEntry>(PortalScreenshotEntryName)(layout, scale, timeout, why);
}

std::optional<Surface> DesktopWallpaperFromLibrary(const OutputLayout& layout, int32_t scale, std::string& source)
{
    return entry<DesktopWallpaperEntry>(DesktopWallpaperEntryName)(layout, scale, source);
}

} // namespace platform::wayland
