/*
 * Makes the idle launcher's decisions from facts it is given, without calling the platform. It
 * recognises screen-saver daemons by process name, compares DISPLAY values by host and display
 * number, and picks one idle route by a fixed precedence. It also picks the idle time from
 * --after, the desktop's setting or a five-minute default, and builds the texts the launcher
 * prints.
 */
#include "startup/idle/idle_route.h"

std::optional<std::string> ScreenSaverDaemonName(std::string_view processName)
{
    struct Daemon {
        std::string_view process;
        const char* name;
    };
    static constexpr Daemon Daemons[] = {
        { "xscreensaver", "xscreensaver" },
        { "mate-screensaver", "MATE's screen saver (mate-screensaver)" },
        { "xfce4-screensaver", "Xfce's screen saver (xfce4-screensaver)" },
    };
    // Only an exact match of the whole process name counts.
    for (const Daemon& daemon : Daemons)
        if (processName == daemon.process)
            return std::string(daemon.name);
    return std::nullopt;
}

namespace {

// The display's host and number, without the screen: "unix:0.1" is ":0".
std::optional<std::string> displayNumber(std::string_view display)
{
    // The last colon separates host from number. No colon, or nothing after it, gives no display,
    // so an empty DISPLAY matches nothing.
    const size_t colon = display.rfind(':');
    if (colon == std::string_view::npos || colon + 1 == display.size())
        return std::nullopt;
    std::string_view host = display.substr(0, colon);
    // "unix" and "localhost" mean the local host, so "unix:0" and ":0" give the same key.
    if (host == "unix" || host == "localhost")
        host = {};
    // With no dot, find gives npos and the length runs to the end. For "unix:0.1" the colon is at
    // 4 and the dot at 6, so the length is 6-4-1=1, giving "0" and then ":0". For ":.1" the number
    // is empty, so it gives none.
    const std::string_view number = display.substr(colon + 1, display.find('.', colon) - colon - 1);
    if (number.empty())
        return std::nullopt;
    return std::string(host) + ":" + std::string(number);
}

} // namespace

bool SameXDisplay(std::string_view one, std::string_view other)
{
    const auto a = displayNumber(one);
    // Two values that cannot be read are not the same display, because a must hold a value.
    return a && a == displayNumber(other);
}

IdleRouteChoice ChooseIdleRoute(const IdleSession& session)
{
    IdleRouteChoice choice;
    // A running daemon wins over every source, so the launcher never starts a second saver
    // alongside it.
    if (session.runningDaemon) {
        choice.stepAside = true;
        choice.refusal = *session.runningDaemon
            + " already runs in this session and starts the screen saver after idle; the idle launcher steps aside "
              "(choose Lumero32 in that daemon's settings instead)";
    } else if (session.wayland && session.waylandNotifier) {
        choice.route = IdleRoute::WaylandNotifier;
    } else if (session.gnomeIdleMonitor) {
        choice.route = IdleRoute::GnomeIdleMonitor;
    } else if (!session.wayland && session.x11ServerIdle) {
        choice.route = IdleRoute::X11Server;
    } else if (session.wayland) {
        choice.refusal = "this Wayland compositor offers no idle notification (ext_idle_notifier_v1) and GNOME's idle "
                         "monitor does not answer on the session bus, so nothing tells the idle launcher when the "
                         "user is idle; start 'lumero32 /s' from the compositor's own idle tool instead";
    } else {
        choice.refusal = "no idle source: neither a Wayland compositor, GNOME's idle monitor nor an X display with "
                         "the MIT-SCREEN-SAVER extension can be reached; start it inside the desktop session";
    }
    return choice;
}

std::string IdleRouteDescription(IdleRoute route, std::string_view waylandProtocol)
{
    switch (route) {
    case IdleRoute::WaylandNotifier:
        return "the Wayland compositor's " + std::string(waylandProtocol);
    case IdleRoute::GnomeIdleMonitor:
        return "GNOME's idle monitor (org.gnome.Mutter.IdleMonitor) and the session's inhibitors";
    case IdleRoute::X11Server:
        return "the X server's idle time (MIT-SCREEN-SAVER)";
    }
    // Reached only for a value outside the enum's three routes.
    return {};
}

IdleTime ChooseIdleTime(
    std::optional<uint32_t> afterSeconds, std::optional<uint32_t> desktopSeconds, std::string_view desktopSetting)
{
    // --after overrides the desktop. A desktop value of 0 falls back to 300 s, with an origin that
    // names the setting. For example, 0 from "GNOME's idle-delay" gives 300 and "five minutes:
    // GNOME's idle-delay is 0 (off)".
    if (afterSeconds)
        return { *afterSeconds, "--after" };
    if (desktopSeconds && *desktopSeconds > 0)
        return { *desktopSeconds, std::string(desktopSetting) };
    if (desktopSeconds)
        return { DefaultIdleSeconds, "five minutes: " + std::string(desktopSetting) + " is 0 (off)" };
    return { DefaultIdleSeconds, "five minutes, the default" };
}

std::string IdleLauncherLine(std::string_view routeDescription, const IdleTime& time)
{
    return "idle launcher: watching " + std::string(routeDescription) + "; the saver starts after "
        + std::to_string(time.seconds) + " s idle (" + time.origin + ")";
}
