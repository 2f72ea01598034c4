// The user's running programs, by the name they were started by: the first
// word of /proc/PID/cmdline without its folder (the kernel's own name of a
// process, comm, is cut at 15 characters, shorter than "xfce4-screensaver"),
// with the X display they were started on.

#include "platform/ui/idle_source.h"

#include <dirent.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

    // DISPLAY in the environment the program was started with.
    std::string displayOf(const std::string& pid)
    {
        std::ifstream file("/proc/" + pid + "/environ", std::ios::binary);
        std::string entry;
        while (std::getline(file, entry, '\0'))
            if (entry.rfind("DISPLAY=", 0) == 0)
                return entry.substr(8);
        return {};
    }

} // namespace

std::vector<RunningProgram> RunningProgramsOfUser(bool (*isDaemon)(const std::string& processName))
{
    std::vector<RunningProgram> found;
    DIR* folder = opendir("/proc");
    if (!folder)
        return found;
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
        if (!name.empty() && isDaemon(name))
            found.push_back({ name, displayOf(pid) });
    }
    closedir(folder);
    return found;
}

} // namespace platform
