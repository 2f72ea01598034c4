#include "startup/cmdline/runtime_folder.h"

std::string SessionRuntimeFolder(uint32_t uid) { return "/run/user/" + std::to_string(uid); }

std::optional<std::string> RuntimeFolderToSet(const char* current, uint32_t uid, const RuntimeFolderFacts& facts)
{
    if (current && *current)
        return std::nullopt;
    // The toolkit refuses a runtime folder that others may enter.
    if (!facts.isFolder || facts.owner != uid || (facts.permissions & 077) != 0)
        return std::nullopt;
    return SessionRuntimeFolder(uid);
}
