// What the Wayland library exports: its only entries, by the names and types
// that the program looks them up by.

#include "platform/wayland/compositor_probe.h"
#include "platform/wayland/idle_notification.h"
#include "platform/wayland/wayland_library.h"
#include "platform/wayland/wayland_saver_window.h"

#include <type_traits>

extern "C" {

__attribute__((visibility("default"))) platform::WaylandProbe lumero32_wayland_probe(const char* display)
{
    return platform::wayland::ProbeForLayerShell(display);
}

// The window's errors (PlatformError) reach the program as they are.
__attribute__((visibility("default"))) platform::SaverWindow* lumero32_create_wayland_saver_window(
    const platform::SaverWindowPlace& place, platform::SaverWindowEvents& events, platform::ProgramServices& program)
{
    return platform::CreateWaylandSaverWindow(place, events, program).release();
}

__attribute__((visibility("default"))) platform::IdleSource* lumero32_create_wayland_idle_source(
    platform::IdleEvents& events, std::string& why)
{
    return platform::wayland::CreateIdleNotification(nullptr, events, why).release();
}

} // extern "C"

// The program calls them by these types.
static_assert(std::is_same_v<decltype(lumero32_wayland_probe), platform::WaylandProbeEntry>);
static_assert(std::is_same_v<decltype(lumero32_create_wayland_saver_window), platform::CreateWaylandSaverWindowEntry>);
static_assert(std::is_same_v<decltype(lumero32_create_wayland_idle_source), platform::CreateWaylandIdleSourceEntry>);
