/*
 * Checks ChooseWindowSystem against a table of environments and probe outcomes. Each row gives the
 * forced platform value, WAYLAND_DISPLAY, and what the compositor probe would report. The chooser
 * gets the probe as a callback, so the test can count calls without a real compositor. Each row's
 * result is checked three ways: the window system chosen, whether the probe ran, and the exact
 * lines reported.
 */
#include "platform/wayland/window_system_choice.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Marks an environment variable that is not set, as opposed to one set to the empty string; in the
// chosen column it means no window system could be chosen.
constexpr auto Unset = std::nullopt;

struct ChoiceCase {
    const char* name;
    std::optional<std::string> forced;
    std::optional<std::string> waylandDisplay;
    // Returned by the probe callback, and seen by the chooser only if it calls the probe.
    WaylandProbe found;
    std::optional<WindowSystem> chosen;
    // True demands exactly one probe call, false demands none.
    bool probed;
    std::vector<std::string> lines;
};

// Shared by several rows so that every row expecting this fallback compares against identical
// text.
const std::string NoLayerShellText
    = "lumero32: the Wayland compositor offers neither layer-shell (zwlr_layer_shell_v1) nor xdg-shell (xdg_wm_base); "
      "running as an X11 client through XWayland";
const std::string XdgShellText = "lumero32: the Wayland compositor offers no layer-shell (zwlr_layer_shell_v1); "
                                 "running as fullscreen xdg-shell windows, one on each output";

// Among the rows: forcing x11 in any letter case skips the probe, and an empty LUMERO_PLATFORM
// counts as unset. Forcing wayland with WAYLAND_DISPLAY unset still probes, and its failure line
// names wayland-0.
const ChoiceCase Cases[] = {
    { "no Wayland at all", Unset, Unset, WaylandProbe::NoCompositor, WindowSystem::X11, false, {} },
    { "an empty WAYLAND_DISPLAY", Unset, "", WaylandProbe::LayerShell, WindowSystem::X11, false, {} },
    { "sway", Unset, "wayland-1", WaylandProbe::LayerShell, WindowSystem::Wayland, true, {} },
    { "GNOME: xdg-shell windows, said once", Unset, "wayland-0", WaylandProbe::XdgShell, WindowSystem::Wayland, true,
        { XdgShellText } },
    { "neither shell: XWayland, said once", Unset, "wayland-0", WaylandProbe::NoLayerShell, WindowSystem::X11, true,
        { NoLayerShellText } },
    { "a stale WAYLAND_DISPLAY", Unset, "wayland-9", WaylandProbe::NoCompositor, WindowSystem::X11, true, {} },
    { "forced x11 under sway", "x11", "wayland-1", WaylandProbe::LayerShell, WindowSystem::X11, false, {} },
    { "forced X11 in capitals", "X11", "wayland-1", WaylandProbe::LayerShell, WindowSystem::X11, false, {} },
    { "an empty LUMERO_PLATFORM", "", "wayland-1", WaylandProbe::LayerShell, WindowSystem::Wayland, true, {} },
    { "forced wayland under sway", "wayland", "wayland-1", WaylandProbe::LayerShell, WindowSystem::Wayland, true, {} },
    { "forced wayland without WAYLAND_DISPLAY", "wayland", Unset, WaylandProbe::LayerShell, WindowSystem::Wayland, true,
        {} },
    { "forced wayland under GNOME", "wayland", "wayland-0", WaylandProbe::XdgShell, WindowSystem::Wayland, true,
        { XdgShellText } },
    { "forced wayland, neither shell", "wayland", "wayland-0", WaylandProbe::NoLayerShell, Unset, true,
        { "lumero32: LUMERO_PLATFORM=wayland, but the Wayland compositor on wayland-0 offers neither layer-shell "
          "(zwlr_layer_shell_v1) nor xdg-shell (xdg_wm_base)" } },
    { "forced wayland, nothing answers", "wayland", Unset, WaylandProbe::NoCompositor, Unset, true,
        { "lumero32: LUMERO_PLATFORM=wayland, but no Wayland compositor answers on wayland-0" } },
    { "sway, the Wayland library not installed", Unset, "wayland-1", WaylandProbe::NoLibrary, WindowSystem::X11, true,
        { "lumero32: without the Wayland library (Debian package lumero32-wayland), running as an X11 client "
          "through XWayland" } },
    { "forced wayland, the Wayland library not installed", "wayland", "wayland-1", WaylandProbe::NoLibrary, Unset, true,
        { "lumero32: LUMERO_PLATFORM=wayland, but the Wayland library is missing (Debian package lumero32-wayland)" } },
    { "an unknown value, then the usual choice", "mir", "wayland-0", WaylandProbe::NoLayerShell, WindowSystem::X11,
        true,
        { "lumero32: LUMERO_PLATFORM=mir is neither x11 nor wayland; choosing the window system as without it",
            NoLayerShellText } },
};

TEST(ChooseWindowSystem, FollowsTheEnvironmentAndTheCompositor)
{
    for (const ChoiceCase& row : Cases) {
        SCOPED_TRACE(row.name);
        int probes = 0;
        // The lambda counts its calls through the reference capture of probes, so a chooser that
        // probes twice, or probes when the environment already decides, fails the row.
        const WindowSystemChoice choice = ChooseWindowSystem({ row.forced, row.waylandDisplay }, [&] {
            ++probes;
            return row.found;
        });
        EXPECT_EQ(choice.system, row.chosen);
        EXPECT_EQ(probes, row.probed ? 1 : 0);
        // The vectors are compared whole, so order and count matter: the mir row expects its
        // warning before the no-shell line.
        EXPECT_EQ(choice.lines, row.lines);
    }
}

} // namespace
