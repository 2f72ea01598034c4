#include "settings/settings_location.h"

namespace {

bool absolute(const char* path) { return path && path[0] == '/'; }

} // namespace

std::string ChooseSettingsPath(const std::string& besideProgram, const SettingsPlace& place)
{
    if (place.folderWritable || place.fileWritable)
        return besideProgram;
    std::string configHome;
    if (absolute(place.xdgConfigHome))
        configHome = place.xdgConfigHome;
    else if (absolute(place.home))
        configHome = std::string(place.home) + "/.config";
    else
        return besideProgram;
    return configHome + "/lumero32/lumero32.INI";
}
