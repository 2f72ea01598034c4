#pragma once

// Which idle source the idle launcher watches, chosen once at its start from
// what the session offers, when it steps aside for a screen-saver daemon, and
// how long the idle time is. Plain C++: the facts come from the platform.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class IdleRoute {
    // The Wayland compositor's ext_idle_notifier_v1 (sway, labwc, KWin,
    // Hyprland, niri, ...): it already holds off while an idle inhibitor is.
    WaylandNotifier,
    // GNOME's org.gnome.Mutter.IdleMonitor on the session bus, with the
    // session manager's inhibitors asked before each start.
    GnomeIdleMonitor,
    // A plain X server's own idle time (MIT-SCREEN-SAVER).
    X11Server,
};

// What the session offers, as the platform found it.
struct IdleSession {
    // WAYLAND_DISPLAY is set: X input (XWayland's) is then not the user's.
    bool wayland = false;
    // The Wayland compositor offers ext_idle_notifier_v1.
    bool waylandNotifier = false;
    // org.gnome.Mutter.IdleMonitor answers on the session bus.
    bool gnomeIdleMonitor = false;
    // An X display opens and its server has MIT-SCREEN-SAVER.
    bool x11ServerIdle = false;
    // The process name of a screen-saver daemon of this user that runs on
    // this session's X display.
    std::optional<std::string> runningDaemon;
};

struct IdleRouteChoice {
    std::optional<IdleRoute> route;
    // Why the launcher does not run: a daemon that already starts savers
    // (then stepAside), or no idle source at all.
    std::string refusal;
    bool stepAside = false;
};

// A daemon's process name ("xscreensaver", "mate-screensaver",
// "xfce4-screensaver") as the user knows it; nothing for another process.
std::optional<std::string> ScreenSaverDaemonName(std::string_view processName);

// Whether two values of DISPLAY name the same X display ("unix:0", ":0" and
// ":0.0" do; the screen does not count). A program started without one is on
// none.
bool SameXDisplay(std::string_view one, std::string_view other);

// In this order: a running daemon, the compositor's notifier, GNOME's
// monitor, an X server outside a Wayland session; else none.
IdleRouteChoice ChooseIdleRoute(const IdleSession& session);

// The route in one phrase, for the launcher's line and --enable's answer;
// the Wayland route names the protocol the compositor offers.
std::string IdleRouteDescription(IdleRoute route, std::string_view waylandProtocol = "ext_idle_notifier_v1");

// The idle time and where it came from: --after, else the desktop's own
// (`desktopSeconds`, named `desktopSetting`), else five minutes. A desktop's
// value of 0 (its idle time switched off) counts as none.
struct IdleTime {
    uint32_t seconds = 0;
    std::string origin;
};
inline constexpr uint32_t DefaultIdleSeconds = 300;
IdleTime ChooseIdleTime(
    std::optional<uint32_t> afterSeconds, std::optional<uint32_t> desktopSeconds, std::string_view desktopSetting);

// The one line the launcher says at its start: route and idle time.
std::string IdleLauncherLine(std::string_view routeDescription, const IdleTime& time);
