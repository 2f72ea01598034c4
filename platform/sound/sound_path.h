#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace platform {

// The folders in which a relative sound file name is looked up, in order.
// Linux (platform/linux/sound_folders.cpp): the current directory, the
// program's folder, /usr/share/sounds.
std::vector<std::filesystem::path> SoundSearchFolders();

// The first of folders/name that is a regular file; an absolute name, or a
// name found nowhere, is returned as it stands.
std::string ResolveSoundPath(const std::string& name, const std::vector<std::filesystem::path>& folders);

} // namespace platform
