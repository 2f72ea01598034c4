#pragma once

// What tells the idle launcher that the user is idle: a connection to the
// desktop (the Wayland compositor, the session bus) whose events the
// launcher's loop hands to the source, which reports them in the launcher's
// terms. Plain C++, so that the launcher's loop includes no system header of
// a window system.

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

class IdleEvents {
public:
    // The user has been idle for the idle time. `inhibited` when an idle
    // inhibitor is held and the source does not hold its report off itself.
    virtual void idleBegan(bool inhibited) = 0;
    virtual void activeAgain() = 0;
    // The last idle inhibitor went.
    virtual void inhibitionEnded() = 0;

protected:
    ~IdleEvents() = default;
};

class IdleSource {
public:
    virtual ~IdleSource() = default;
    // What it is, for the launcher's line ("ext_idle_notifier_v1").
    virtual std::string name() const = 0;
    // Reports idle from now on after `idleTime` without input. False when
    // the desktop refused.
    virtual bool start(std::chrono::milliseconds idleTime) = 0;
    // The descriptor the loop waits on.
    virtual int descriptor() const = 0;
    // Before the loop waits: handles what was read already and sends what is
    // queued. False once the connection is gone (the session ended).
    virtual bool prepare() = 0;
    // The descriptor is readable. False once the connection is gone.
    virtual bool dispatch() = 0;
};

// The Wayland library's entry: a source on the compositor of WAYLAND_DISPLAY,
// through ext_idle_notifier_v1, else KDE's
// org_kde_kwin_idle (sway before 1.8), both of which hold off while an idle
// inhibitor is held. nullptr when the compositor offers neither or does not
// answer; `why` says which.
using CreateWaylandIdleSourceEntry = IdleSource*(IdleEvents& events, std::string& why);
inline constexpr const char* CreateWaylandIdleSourceEntryName = "lumero32_create_wayland_idle_source";

// Through the Wayland library, loaded at the first call; throws PlatformError
// when it cannot be loaded.
std::unique_ptr<IdleSource> CreateWaylandIdleSource(IdleEvents& events, std::string& why);

// GNOME's idle monitor (org.gnome.Mutter.IdleMonitor) on the session bus,
// with the session manager's idle inhibitors (org.gnome.SessionManager);
// nullptr when the monitor does not answer or the GNOME idle library cannot
// be loaded, with `why`. Through that library, loaded at the first call.
std::unique_ptr<IdleSource> CreateGnomeIdleSource(IdleEvents& events, std::string& why);
// GNOME's own idle time, the setting org.gnome.desktop.session idle-delay, in
// seconds; nothing where it cannot be read (no such schema installed), with
// `why`.
std::optional<uint32_t> GnomeIdleDelay(std::string& why);

// The X server's idle time, asked of it (MIT-SCREEN-SAVER).
class X11IdleClock {
public:
    virtual ~X11IdleClock() = default;
    // The time since the user's last input; nothing once the server is gone.
    virtual std::optional<std::chrono::milliseconds> idleTime() = 0;
    // The server's own screen-saver timeout in seconds (0: off).
    virtual uint32_t screenSaverTimeout() = 0;
};
// nullptr without an X display or without the extension, with `why`.
std::unique_ptr<X11IdleClock> OpenX11IdleClock(std::string& why);

// The programs of this user that run and for which `isDaemon` says yes: each
// one's process name and the X display its environment names (empty for
// none).
struct RunningProgram {
    std::string name;
    std::string display;
};
std::vector<RunningProgram> RunningProgramsOfUser(bool (*isDaemon)(const std::string& processName));

} // namespace platform
