#include "settings/settings_location.h"

#include <cstdlib>
#include <filesystem>
#include <pwd.h>
#include <system_error>
#include <unistd.h>

namespace {

bool absolute(const char* path) { return path && path[0] == '/'; }

std::string folderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string SettingsPathForUser(const std::string& besideProgram)
{
    SettingsPlace place;
    place.folderWritable = access(folderOf(besideProgram).c_str(), W_OK | X_OK) == 0;
    place.fileWritable = access(besideProgram.c_str(), W_OK) == 0;
    place.xdgConfigHome = std::getenv("XDG_CONFIG_HOME");
    place.home = std::getenv("HOME");
    if (!absolute(place.home)) {
        if (const passwd* user = getpwuid(getuid()))
            place.home = user->pw_dir;
    }
    return ChooseSettingsPath(besideProgram, place);
}

void MakeSettingsFolder(const std::string& settingsPath)
{
    std::error_code ignored;
    std::filesystem::create_directories(folderOf(settingsPath), ignored);
}
