#include "settings/settings_location.h"

#include "platform/files/settings_place.h"

#include <filesystem>
#include <system_error>

namespace {

std::filesystem::path pathOf(const std::string& utf8)
{
    return std::filesystem::path(std::u8string(utf8.begin(), utf8.end()));
}

std::string utf8Of(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

} // namespace

std::string ChooseSettingsPath(const std::string& besideProgram, const SettingsPlace& place)
{
    if (place.fileWritable)
        return besideProgram;
    if (place.folderWritable && place.folderOwned && !place.systemFolder)
        return besideProgram;
    if (!place.userFolder)
        return besideProgram;
    // The user's file follows the program's name, as the file beside it does,
    // joined with the separator the folder's own path uses.
    char separator = place.userFolder->find('/') != std::string::npos ? '/' : '\\';
    return *place.userFolder + separator + utf8Of(pathOf(besideProgram).filename());
}

std::string SettingsPathForUser(const std::string& besideProgram)
{
    std::string folder = utf8Of(pathOf(besideProgram).parent_path());
    // A char, not ".": GCC 12 at -O3 reports a false overlap (-Wrestrict) in
    // assigning a one-character literal (GCC bug 105329).
    if (folder.empty())
        folder = '.';
    platform::PathAccess file = platform::AccessOf(besideProgram);
    platform::PathAccess programFolder = platform::AccessOf(folder);
    SettingsPlace place;
    place.fileWritable = file.exists && file.writable;
    place.folderWritable = programFolder.writable;
    place.folderOwned = programFolder.ownedByUs;
    place.systemFolder = platform::InSystemFolder(folder);
    place.userFolder = platform::UserSettingsFolder();
    return ChooseSettingsPath(besideProgram, place);
}

void MakeSettingsFolder(const std::string& settingsPath)
{
    std::error_code ignored;
    std::filesystem::create_directories(pathOf(settingsPath).parent_path(), ignored);
}
