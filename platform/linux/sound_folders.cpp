#include "platform/sound/sound_path.h"

#include "platform/files/program_file.h"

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
    if (std::optional<std::string> program = ProgramFilePath())
        folders.push_back(std::filesystem::path(*program).parent_path());
    folders.emplace_back("/usr/share/sounds");
    return folders;
}

} // namespace platform
