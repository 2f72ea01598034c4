#pragma once

// What this system says about the places the settings file may live in: the
// facts that the settings-location rule (settings/settings_location.h) needs,
// found without creating or changing any file. One implementation per
// platform: platform/linux, platform/win32.

#include <optional>
#include <string>

namespace platform {

struct PathAccess {
    bool exists = false;
    bool writable = false; // the user may change the file, or add files to the folder
    bool ownedByUs = false; // the user owns it: the folder is the user's own, not the system's or another's
};

// The existing file or folder at `path` (UTF-8), as the running user may use it.
PathAccess AccessOf(const std::string& path);

// Whether `path` lies inside a folder into which the system installs programs
// for all users: /usr, /opt and the like on Linux; the Windows folder and
// the program files folders on Windows.
bool InSystemFolder(const std::string& path);

// The user's own folder for this program's settings: on Linux
// $XDG_CONFIG_HOME/lumero32, or ~/.config/lumero32 when XDG_CONFIG_HOME is
// unset, empty or relative; on Windows %APPDATA%\Lumero32. Nothing when the
// system names no such place (no home folder).
std::optional<std::string> UserSettingsFolder();

} // namespace platform
