// What the GNOME idle library exports: its only entries, by the names and
// types that the program looks them up by.

#include "platform/gio/gnome_idle_library.h"
#include "platform/gio/gnome_idle_monitor.h"

#include <type_traits>

extern "C" {

__attribute__((visibility("default"))) platform::IdleSource* lumero32_create_gnome_idle_source(
    platform::IdleEvents& events, std::string& why)
{
    return platform::gio::CreateGnomeIdleMonitor(events, why).release();
}

__attribute__((visibility("default"))) std::optional<uint32_t> lumero32_gnome_idle_delay(std::string& why)
{
    return platform::gio::ReadGnomeIdleDelay(why);
}

} // extern "C"

static_assert(std::is_same_v<decltype(lumero32_create_gnome_idle_source), platform::CreateGnomeIdleSourceEntry>);
static_assert(std::is_same_v<decltype(lumero32_gnome_idle_delay), platform::GnomeIdleDelayEntry>);
