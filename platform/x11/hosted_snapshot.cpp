/*
 * Finds the picture a hosted saver shows behind its spots, trying three sources in turn.
 * HostedSnapshotSource first looks for a screenshot pixmap named by a property of the host window.
 * Next it tries the root's wallpaper pixmap, which stretchedWallpaper scales on the server with
 * XRender into a new pixmap that the returned source holds in `keep`. Last it falls back to the
 * root window itself. X calls run under error traps, so a vanished window or pixmap gives an empty
 * result or the next source, never an end of the process.
 */
#include "platform/x11/hosted_snapshot.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_handles.h"
#include "platform/x11/x11_windows.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrender.h>

#include <algorithm>

namespace platform {

namespace {

    // The pixmap that the window's property names, or 0.
    Pixmap pixmapProperty(Display* dpy, Window window, const char* name)
    {
        const Atom property = XInternAtom(dpy, name, False);
        // Anything but exactly one item read from the property counts as no pixmap.
        const std::vector<unsigned long> items = ReadListProperty(dpy, window, property, XA_PIXMAP, 1);
        return items.size() == 1 ? Pixmap(items[0]) : 0;
    }

    TRect clipped(TRect r, int32_t width, int32_t height)
    {
        // The rectangle is cut to the drawable's bounds: a window at {1800,0,2000,100} on a
        // 1920x1080 pixmap becomes {1800,0,1920,100}.
        return TRect { std::max(r.Left, 0), std::max(r.Top, 0), std::min(r.Right, width), std::min(r.Bottom, height) };
    }

    // The render format of a pixmap of this depth: the screen's own visual's
    // where the depths agree.
    XRenderPictFormat* formatForDepth(Display* dpy, unsigned depth)
    {
        // A depth equal to the default screen's takes that visual's format. Otherwise only depth
        // 32 is matched, as ARGB32; any other depth gives nullptr, and the caller gives up on the
        // wallpaper.
        if (int(depth) == DefaultDepth(dpy, DefaultScreen(dpy)))
            return XRenderFindVisualFormat(dpy, DefaultVisual(dpy, DefaultScreen(dpy)));
        if (depth == 32)
            return XRenderFindStandardFormat(dpy, PictStandardARGB32);
        return nullptr;
    }

    // The part `part` (root pixels) of the wallpaper as the root shows it, from
    // the root's top-left corner and repeated, stretched to width x height into a
    // new pixmap, all on the server.
    std::optional<SnapshotSource> stretchedWallpaper(
        Display* dpy, Window root, Pixmap wallpaper, const TRect& part, int32_t width, int32_t height)
    {
        int event = 0, error = 0;
        // Zero sizes, an empty part or a server without RENDER end here, before any pixmap is
        // created.
        if (width <= 0 || height <= 0 || part.isEmpty() || !XRenderQueryExtension(dpy, &event, &error))
            return std::nullopt;
        X11ErrorTrap trap;
        Window unusedRoot = 0;
        int x = 0, y = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        // The property may name a pixmap that was already freed; that shows as a failed trap. The
        // pixmap's depth decides both the render format and the new pixmap's depth.
        if (!XGetGeometry(dpy, wallpaper, &unusedRoot, &x, &y, &w, &h, &border, &depth) || trap.failed())
            return std::nullopt;
        XRenderPictFormat* format = formatForDepth(dpy, depth);
        if (!format)
            return std::nullopt;

        // The target gets the wallpaper's depth, so one format fits both pictures.
        auto out = std::make_shared<X11Pixmap>(dpy, XCreatePixmap(dpy, root, unsigned(width), unsigned(height), depth));
        XRenderPictureAttributes repeat {};
        repeat.repeat = RepeatNormal;
        // RepeatNormal tiles a wallpaper smaller than the root, so coordinates past its edge wrap
        // around as the root shows them.
        Picture source = XRenderCreatePicture(dpy, wallpaper, format, CPRepeat, &repeat);
        Picture target = XRenderCreatePicture(dpy, out->get(), format, 0, nullptr);
        // The transform takes a pixel of the target to its place in the wallpaper.
        double across = double(part.width()) / width;
        double down = double(part.height()) / height;
        XTransform transform { { { XDoubleToFixed(across), 0, XDoubleToFixed(part.Left) },
            { 0, XDoubleToFixed(down), XDoubleToFixed(part.Top) }, { 0, 0, XDoubleToFixed(1) } } };
        XRenderSetPictureTransform(dpy, source, &transform);
        // At 1:1 the default filter copies whole pixels; bilinear smooths only a real scale.
        if (part.width() != width || part.height() != height)
            XRenderSetPictureFilter(dpy, source, FilterBilinear, nullptr, 0);
        // PictOpSrc replaces the target's pixels outright. The sync in trap.failed below makes any
        // failure of these requests visible before the pixmap is handed out.
        XRenderComposite(dpy, PictOpSrc, source, None, target, 0, 0, 0, 0, 0, 0, unsigned(width), unsigned(height));
        XRenderFreePicture(dpy, source);
        XRenderFreePicture(dpy, target);
        if (trap.failed())
            return std::nullopt;
        // `out` rides along in keep, so the new pixmap lives as long as the source.
        return SnapshotSource { uint32_t(out->get()), TRect { 0, 0, width, height }, out };
    }

} // namespace

std::optional<SnapshotSource> HostedSnapshotSource(uint32_t hostWindow, bool miniature)
{
    Display* dpy = X11Connection::display();
    if (!dpy || hostWindow == 0)
        return std::nullopt;
    X11ErrorTrap trap;
    XWindowAttributes a;
    if (!XGetWindowAttributes(dpy, hostWindow, &a) || trap.failed())
        return std::nullopt;
    int x = 0, y = 0;
    Window child = 0;
    // The window's origin in root coordinates. onScreen spans its client size from there.
    XTranslateCoordinates(dpy, hostWindow, a.root, 0, 0, &x, &y, &child);
    TRect onScreen { x, y, x + a.width, y + a.height };

    Pixmap pixmap = pixmapProperty(dpy, hostWindow, "_SCREENSAVER_SCREENSHOT");
    Window root = 0;
    int px = 0, py = 0;
    unsigned pw = 0, ph = 0, border = 0, depth = 0;
    if (pixmap && XGetGeometry(dpy, pixmap, &root, &px, &py, &pw, &ph, &border, &depth) && !trap.failed()) {
        // A screenshot of the window's exact size is used whole. Any other size is taken as
        // spanning the screen and cut to the window: a window at (100,50) of 640x480 gives
        // {100,50,740,530}.
        if (int(pw) == a.width && int(ph) == a.height)
            return SnapshotSource { uint32_t(pixmap), TRect { 0, 0, a.width, a.height }, nullptr };
        return SnapshotSource { uint32_t(pixmap), clipped(onScreen, int32_t(pw), int32_t(ph)), nullptr };
    }
    if (Pixmap wallpaper = pixmapProperty(dpy, a.root, "_XROOTPMAP_ID")) {
        // No screen found for the window skips the wallpaper.
        std::optional<TRect> part = miniature ? x11::ScreenOfWindow(hostWindow) : std::optional(onScreen);
        if (part) {
            // A failed stretch falls through to the root window.
            if (auto source = stretchedWallpaper(dpy, a.root, wallpaper, *part, a.width, a.height))
                return source;
        }
    }
    // Last resort: the root's own pixels under the window, cut to the screen. No pixmap is made,
    // so keep stays null.
    Screen* screen = a.screen;
    return SnapshotSource { uint32_t(a.root), clipped(onScreen, WidthOfScreen(screen), HeightOfScreen(screen)),
        nullptr };
}

} // namespace platform
