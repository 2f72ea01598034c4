#pragma once

#include <optional>
#include <string>

namespace platform {

// Held by the running saver of one Wayland session, so that a second start
// can tell it is not needed: an advisory lock (flock) on a file in the
// session's runtime folder. The kernel lets go of it when the process ends in
// any way, so a crashed saver leaves nothing that blocks the next start; the
// file itself stays and is reused.
class SaverLock {
public:
    // The lock for the compositor `display` names (WAYLAND_DISPLAY), in
    // `runtimeFolder` (XDG_RUNTIME_DIR). nullopt when another process holds
    // it, or the file cannot be opened (then `error`, if given, says why).
    [[nodiscard]] static std::optional<SaverLock> acquire(
        const std::string& runtimeFolder, const std::string& display, std::string* error = nullptr);

    ~SaverLock();
    SaverLock(SaverLock&& other) noexcept;
    SaverLock& operator=(SaverLock&&) = delete;
    SaverLock(const SaverLock&) = delete;
    SaverLock& operator=(const SaverLock&) = delete;

    // The lock file of that compositor: one per display, whatever the path
    // that names it.
    static std::string pathFor(const std::string& runtimeFolder, const std::string& display);

private:
    explicit SaverLock(int fd)
        : m_fd(fd)
    {
    }
    int m_fd;
};

// The compositor this session's WAYLAND_DISPLAY names ("wayland-0" when unset).
std::string WaylandDisplayName();
// Where this session's saver lock lives: the runtime folder, or beside the
// compositor's socket when that is named by its path; nullopt when neither.
std::optional<std::string> SaverLockFolder();
// Whether a saver of ours runs on this session's compositor: its lock is held.
bool SaverLockHeld();

} // namespace platform
