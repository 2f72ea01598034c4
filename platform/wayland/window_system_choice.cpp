/*
 * Turns the environment and one look at the Wayland compositor into a window system and the lines
 * to print on stderr. LUMERO_PLATFORM is handled first: x11 returns without probing, wayland
 * passes the single probe result to forcedWayland, and any other value adds a line and falls
 * through to the automatic choice. The automatic path probes only when WAYLAND_DISPLAY is set and
 * non-empty. Every fallback to X11 adds a line, except a missing compositor.
 */
#include "platform/wayland/window_system_choice.h"

#include <algorithm>
#include <cctype>

namespace platform {

namespace {

    // The unsigned char parameter keeps std::tolower defined for bytes above 127.
    std::string lowerCase(std::string text)
    {
        std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        return text;
    }

    // An empty variable counts as unset, so WAYLAND_DISPLAY="" leads to X11 without a probe.
    bool isSet(const std::optional<std::string>& value) { return value && !value->empty(); }

    constexpr const char* XdgShellLine
        = "lumero32: the Wayland compositor offers no layer-shell (zwlr_layer_shell_v1); "
          "running as fullscreen xdg-shell windows, one on each output";

    WindowSystemChoice forcedWayland(const WindowSystemEnvironment& environment, WaylandProbe found)
    {
        if (found == WaylandProbe::LayerShell)
            return { WindowSystem::Wayland, {} };
        if (found == WaylandProbe::XdgShell)
            return { WindowSystem::Wayland, { XdgShellLine } };
        // The display name is used only in the messages below; for an unset variable they name
        // wayland-0.
        const std::string display = isSet(environment.waylandDisplay) ? *environment.waylandDisplay : "wayland-0";
        if (found == WaylandProbe::NoLibrary)
            return { std::nullopt,
                { "lumero32: LUMERO_PLATFORM=wayland, but the Wayland library is missing "
                  "(Debian package lumero32-wayland)" } };
        if (found == WaylandProbe::NoLayerShell)
            return { std::nullopt,
                { "lumero32: LUMERO_PLATFORM=wayland, but the Wayland compositor on " + display
                    + " offers neither layer-shell (zwlr_layer_shell_v1) nor xdg-shell (xdg_wm_base)" } };
        // Reached only for NoCompositor, the one probe result not tested above.
        return { std::nullopt,
            { "lumero32: LUMERO_PLATFORM=wayland, but no Wayland compositor answers on " + display } };
    }

} // namespace

WindowSystemChoice ChooseWindowSystem(
    const WindowSystemEnvironment& environment, const std::function<WaylandProbe()>& probe)
{
    std::vector<std::string> lines;
    if (isSet(environment.forced)) {
        // The comparison ignores case, so "Wayland" or "X11" also force a system; the message
        // below keeps the value as given.
        const std::string forced = lowerCase(*environment.forced);
        if (forced == "x11")
            return { WindowSystem::X11, {} };
        if (forced == "wayland")
            return forcedWayland(environment, probe());
        lines.push_back("lumero32: LUMERO_PLATFORM=" + *environment.forced
            + " is neither x11 nor wayland; choosing the window system as without it");
    }
    // Without a display there is no probe, so the result is X11 plus any line about an unknown
    // forced value.
    if (!isSet(environment.waylandDisplay))
        return { WindowSystem::X11, lines };
    switch (probe()) {
    case WaylandProbe::LayerShell:
        return { WindowSystem::Wayland, lines };
    case WaylandProbe::XdgShell:
        lines.push_back(XdgShellLine);
        return { WindowSystem::Wayland, lines };
    case WaylandProbe::NoLayerShell:
        lines.push_back("lumero32: the Wayland compositor offers neither layer-shell (zwlr_layer_shell_v1) nor "
                        "xdg-shell (xdg_wm_base); running as an X11 client through XWayland");
        return { WindowSystem::X11, lines };
    case WaylandProbe::NoLibrary:
        lines.push_back("lumero32: without the Wayland library (Debian package lumero32-wayland), "
                        "running as an X11 client through XWayland");
        return { WindowSystem::X11, lines };
    // Breaks to the return below, which adds no line of its own.
    case WaylandProbe::NoCompositor:
        break;
    }
    // A WAYLAND_DISPLAY left over from another session: X11 as before, quietly.
    return { WindowSystem::X11, lines };
}

} // namespace platform
