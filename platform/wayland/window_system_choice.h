#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The window systems one Linux program can run on.
enum class WindowSystem { X11, Wayland };

// What a look at the Wayland compositor found.
enum class WaylandProbe {
    NoCompositor, // nothing answers on the socket
    NoLibrary, // the program's Wayland library is not installed or cannot be loaded
    NoLayerShell, // a compositor answers but offers neither zwlr_layer_shell_v1 nor xdg_wm_base
    XdgShell, // no layer-shell, but fullscreen xdg-shell windows (GNOME's mutter, Weston)
    LayerShell, // a compositor that can show the saver above everything
};

// The environment's say in the choice; an unset variable is nullopt.
struct WindowSystemEnvironment {
    std::optional<std::string> forced; // LUMERO_PLATFORM
    std::optional<std::string> waylandDisplay; // WAYLAND_DISPLAY
};

struct WindowSystemChoice {
    // nullopt: the forced window system cannot run here, and the lines say why.
    std::optional<WindowSystem> system;
    // Lines for stderr, each without its newline; empty when nothing needs saying.
    std::vector<std::string> lines;
};

// Wayland when WAYLAND_DISPLAY names a compositor that offers layer-shell or,
// failing that, xdg-shell (said in one line, since the saver then is a
// fullscreen window among the others), else X11 (through XWayland, also said
// in one line); LUMERO_PLATFORM=x11 or =wayland forces one. `probe` looks at
// the compositor and is called at most once, and only when the choice depends
// on it, so a forced X11 start never touches a Wayland socket.
WindowSystemChoice ChooseWindowSystem(
    const WindowSystemEnvironment& environment, const std::function<WaylandProbe()>& probe);

} // namespace platform
