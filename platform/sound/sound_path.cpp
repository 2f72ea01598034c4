/*
 * Resolves a relative sound name to the first folder that holds it as a regular file.
 */
#include "platform/sound/sound_path.h"

#include <system_error>

namespace platform {

std::string ResolveSoundPath(const std::string& name, const std::vector<std::filesystem::path>& folders)
{
    std::filesystem::path path(name);
    if (name.empty() || path.is_absolute())
        return name;
    for (const auto& folder : folders) {
        // A folder that can't be read sets error instead of throwing, and is skipped.
        std::error_code error;
        auto candidate = folder / path;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return name;
}

} // namespace platform
