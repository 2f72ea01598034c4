/*
 * Implements the single-instance lock as an flock on one file per display, plus helpers that find
 * the lock's folder and test whether another process holds the lock. acquire() opens or creates
 * the file and tries a non-blocking exclusive lock; the returned object owns the descriptor, and
 * closing that descriptor releases the lock.
 */
#include "platform/wayland/saver_lock.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <utility>

namespace platform {

std::string SaverLock::pathFor(const std::string& runtimeFolder, const std::string& display)
{
    // An absolute WAYLAND_DISPLAY names its socket's path; the lock takes the
    // socket's name, with anything but letters, digits, '-' and '.' made '_'.
    std::string name = display.substr(display.find_last_of('/') + 1);
    for (char& c : name)
        if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '.'))
            c = '_';
    return runtimeFolder + "/lumero32-saver-" + (name.empty() ? "wayland-0" : name) + ".lock";
}

std::optional<SaverLock> SaverLock::acquire(
    const std::string& runtimeFolder, const std::string& display, std::string* error)
{
    const std::string path = pathFor(runtimeFolder, display);
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) {
        if (error)
            *error = "cannot open " + path + ": " + std::strerror(errno);
        return std::nullopt;
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
        // Held elsewhere: the error is cleared so that callers can tell a held lock from a failed
        // open, as SaverLockHeld does.
        close(fd);
        if (error)
            error->clear();
        return std::nullopt;
    }
    return SaverLock(fd);
}

SaverLock::SaverLock(SaverLock&& other) noexcept
    : m_fd(std::exchange(other.m_fd, -1))
{
}

SaverLock::~SaverLock()
{
    if (m_fd >= 0)
        close(m_fd);
}

std::string WaylandDisplayName()
{
    const char* display = std::getenv("WAYLAND_DISPLAY");
    return display && *display ? display : "wayland-0";
}

std::optional<std::string> SaverLockFolder()
{
    if (const char* runtime = std::getenv("XDG_RUNTIME_DIR"); runtime && *runtime)
        return std::string(runtime);
    const std::string display = WaylandDisplayName();
    if (display.starts_with('/'))
        return display.substr(0, display.find_last_of('/'));
    return std::nullopt;
}

bool SaverLockHeld()
{
    const std::optional<std::string> folder = SaverLockFolder();
    if (!folder)
        return false;
    std::string error;
    // Taken and let go at once: only the saver window holds it.
    const bool free = SaverLock::acquire(*folder, WaylandDisplayName(), &error).has_value();
    // Counts as held only when the lock could not be taken and no open error was reported; a file
    // that cannot be opened counts as not held.
    return !free && error.empty();
}

} // namespace platform
