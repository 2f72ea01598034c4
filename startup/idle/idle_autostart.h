#pragma once

// The idle launcher's start with the desktop session: the user's XDG
// autostart entry that `--idle --enable` writes over the package's hidden
// one, and which sessions read such entries. Plain C++.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

inline constexpr const char* IdleAutostartFileName = "lumero32-idle.desktop";
inline constexpr const char* IdleUserUnitName = "lumero32-idle.service";

// The launcher's command line as an entry's Exec value: `program --idle`,
// with `--after SECONDS` when given.
std::string IdleExecLine(std::string_view program, std::optional<uint32_t> afterSeconds);

// The user's entry that starts the launcher (`execLine`) with the session.
// Under a session that systemd runs (GNOME, KDE Plasma) the user unit starts
// it instead, so the entry stands aside there.
std::string IdleAutostartEntry(std::string_view execLine);

// A drop-in for the user unit that gives its ExecStart this command line.
std::string IdleUnitDropIn(std::string_view execLine);

// Whether the desktop that XDG_CURRENT_DESKTOP names (a list joined by ':')
// starts the session's XDG autostart entries itself. Compositors such as
// sway, Hyprland or niri start only what their own configuration says.
bool DesktopRunsAutostart(std::string_view currentDesktop);

// How the launcher (`execLine`) is started where the desktop runs no
// autostart entries: the line for its configuration (sway's "exec ...").
std::string CompositorStartHint(std::string_view currentDesktop, std::string_view execLine);
