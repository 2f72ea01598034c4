// The user's running programs, by the name they were started by: the first
// word of /proc/PID/cmdline without its folder (the kernel's own name of a
// process, comm, is cut at 15 characters, shorter than "xfce4-screensaver").

#include "platform/ui/idle_source.h"

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

std::optional<std::string> RunningProcessOfUser(bool (*isDaemon)(const std::string& processName))
{
    DIR* folder = opendir("/proc");
    if (!folder)
        return std::nullopt;
    std::optional<std::string> found;
    while (dirent* entry = readdir(folder)) {
        const std::string pid = entry->d_name;
        if (pid.empty() || pid.find_first_not_of("0123456789") != std::string::npos)
            continue;
        struct stat info;
        if (stat(("/proc/" + pid).c_str(), &info) != 0 || info.st_uid != getuid())
            continue;
        std::ifstream file("/proc/" + pid + "/cmdline", std::ios::binary);
        std::string first;
        std::getline(file, first, '\0');
        const std::string name = first.substr(first.find_last_of('/') + 1);
        if (!name.empty() && isDaemon(name)) {
            found = name;
            break;
        }
    }
    closedir(folder);
    return found;
}

} // namespace platform
