#include "platform/wayland/window_system_choice.h"

#include <gtest/gtest.h>

using namespace platform;

namespace {

constexpr auto kNone = std::nullopt;

struct ChoiceCase {
    const char* name;
    std::optional<std::string> forced;
    std::optional<std::string> waylandDisplay;
    WaylandProbe found;
    std::optional<WindowSystem> chosen;
    bool probed;
    std::vector<std::string> lines;
};

const std::string kNoLayerShell = "lumero32: the Wayland compositor offers no layer-shell (zwlr_layer_shell_v1); "
                                  "running as an X11 client through XWayland";

const ChoiceCase kCases[] = {
    { "no Wayland at all", kNone, kNone, WaylandProbe::NoCompositor, WindowSystem::X11, false, {} },
    { "an empty WAYLAND_DISPLAY", kNone, "", WaylandProbe::LayerShell, WindowSystem::X11, false, {} },
    { "sway", kNone, "wayland-1", WaylandProbe::LayerShell, WindowSystem::Wayland, true, {} },
    { "GNOME: XWayland, said once", kNone, "wayland-0", WaylandProbe::NoLayerShell, WindowSystem::X11, true,
        { kNoLayerShell } },
    { "a stale WAYLAND_DISPLAY", kNone, "wayland-9", WaylandProbe::NoCompositor, WindowSystem::X11, true, {} },
    { "forced x11 under sway", "x11", "wayland-1", WaylandProbe::LayerShell, WindowSystem::X11, false, {} },
    { "forced X11 in capitals", "X11", "wayland-1", WaylandProbe::LayerShell, WindowSystem::X11, false, {} },
    { "an empty LUMERO_PLATFORM", "", "wayland-1", WaylandProbe::LayerShell, WindowSystem::Wayland, true, {} },
    { "forced wayland under sway", "wayland", "wayland-1", WaylandProbe::LayerShell, WindowSystem::Wayland, true, {} },
    { "forced wayland without WAYLAND_DISPLAY", "wayland", kNone, WaylandProbe::LayerShell, WindowSystem::Wayland, true,
        {} },
    { "forced wayland under GNOME", "wayland", "wayland-0", WaylandProbe::NoLayerShell, kNone, true,
        { "lumero32: LUMERO_PLATFORM=wayland, but the Wayland compositor on wayland-0 offers no layer-shell "
          "(zwlr_layer_shell_v1)" } },
    { "forced wayland, nothing answers", "wayland", kNone, WaylandProbe::NoCompositor, kNone, true,
        { "lumero32: LUMERO_PLATFORM=wayland, but no Wayland compositor answers on wayland-0" } },
    { "an unknown value, then the usual choice", "mir", "wayland-0", WaylandProbe::NoLayerShell, WindowSystem::X11,
        true,
        { "lumero32: LUMERO_PLATFORM=mir is neither x11 nor wayland; choosing the window system as without it",
            kNoLayerShell } },
};

TEST(ChooseWindowSystem, FollowsTheEnvironmentAndTheCompositor)
{
    for (const ChoiceCase& row : kCases) {
        SCOPED_TRACE(row.name);
        int probes = 0;
        const WindowSystemChoice choice = ChooseWindowSystem({ row.forced, row.waylandDisplay }, [&] {
            ++probes;
            return row.found;
        });
        EXPECT_EQ(choice.system, row.chosen);
        EXPECT_EQ(probes, row.probed ? 1 : 0);
        EXPECT_EQ(choice.lines, row.lines);
    }
}

} // namespace
