#pragma once

// The session's runtime folder (XDG_RUNTIME_DIR), where the sound server and
// the toolkit find their sockets. Some daemons (MATE's screen saver) start
// savers without it; the session would have set it to /run/user/<uid>.

#include <cstdint>
#include <optional>
#include <string>

// What the system says about /run/user/<uid>.
struct RuntimeFolderFacts {
    bool isFolder = false;
    uint32_t owner = 0;
    uint32_t permissions = 0; // the mode's permission bits
};

// The folder the session would have given: /run/user/<uid>.
std::string SessionRuntimeFolder(uint32_t uid);

// The value to give XDG_RUNTIME_DIR: nothing when it is already set (not
// empty), or when the session's folder is not a folder that belongs to the
// user alone (owned by the user, no access for others).
std::optional<std::string> RuntimeFolderToSet(const char* current, uint32_t uid, const RuntimeFolderFacts& facts);
