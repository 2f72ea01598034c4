#include "platform/sound/sound_path.h"

#include <system_error>

namespace platform {

std::vector<std::filesystem::path> SoundSearchFolders()
{
    std::vector<std::filesystem::path> folders;
    std::error_code error;
    auto current = std::filesystem::current_path(error);
    if (!error)
        folders.push_back(current);
    // The settings name the sound beside the program by default, as the
    // program's own folder is where its settings file lives too.
    auto program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (!error)
        folders.push_back(program.parent_path());
    folders.emplace_back("/usr/share/sounds");
    return folders;
}

std::string ResolveSoundPath(const std::string& name,
                             const std::vector<std::filesystem::path>& folders)
{
    std::filesystem::path path(name);
    if (name.empty() || path.is_absolute())
        return name;
    for (const auto& folder : folders) {
        std::error_code error;
        auto candidate = folder / path;
        if (std::filesystem::is_regular_file(candidate, error))
            return candidate.string();
    }
    return name;
}

}  // namespace platform
