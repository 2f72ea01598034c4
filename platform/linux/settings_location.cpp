/*
 * Works out where settings live and whether a path can be used: a stat-based access check, a
 * prefix test against system folders, and the user's settings folder taken from XDG_CONFIG_HOME,
 * then HOME, then the password database.
 */
#include "platform/files/settings_place.h"

#include <array>
#include <cstdlib>
#include <pwd.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

namespace {

bool absolute(const char* path) { return path && path[0] == '/'; }

// Where Debian and the Filesystem Hierarchy Standard put the programs and
// data of packages and administrators, /usr/local included.
constexpr std::array<std::string_view, 11> SystemFolders = {
    "/usr",
    "/opt",
    "/bin",
    "/sbin",
    "/lib",
    "/lib32",
    "/lib64",
    "/libx32",
    "/etc",
    "/var",
    "/snap",
};

} // namespace

namespace platform {

PathAccess AccessOf(const std::string& path)
{
    PathAccess access;
    struct stat info;
    if (::stat(path.c_str(), &info) != 0)
        return access;
    access.exists = true;
    // Creating files in a folder needs execute as well as write permission; a plain file needs
    // only write.
    int wanted = S_ISDIR(info.st_mode) ? W_OK | X_OK : W_OK;
    access.writable = ::access(path.c_str(), wanted) == 0;
    access.ownedByUs = info.st_uid == ::getuid();
    return access;
}

bool InSystemFolder(const std::string& path)
{
    for (std::string_view folder : SystemFolders) {
        // The boundary check keeps "/usrdata" from matching "/usr": only an exact match or a
        // following slash counts.
        if (path.starts_with(folder) && (path.size() == folder.size() || path[folder.size()] == '/'))
            return true;
    }
    return false;
}

std::optional<std::string> UserSettingsFolder()
{
    const char* configHome = std::getenv("XDG_CONFIG_HOME");
    // Unset or relative values are skipped, so XDG_CONFIG_HOME="config" falls through to HOME.
    if (absolute(configHome))
        return std::string(configHome) + "/lumero32";
    const char* home = std::getenv("HOME");
    if (!absolute(home)) {
        const passwd* user = ::getpwuid(::getuid());
        home = user ? user->pw_dir : nullptr;
    }
    if (!absolute(home))
        return std::nullopt;
    return std::string(home) + "/.config/lumero32";
}

} // namespace platform
