#pragma once

// Which settings file a user's programs share. The file beside the program
// is used wherever the user may write it; a program installed for the whole
// system keeps each user's settings in that user's configuration folder.

#include <string>

// What the choice depends on.
struct SettingsPlace {
    bool folderWritable = false; // the program's folder may be written
    bool fileWritable = false;   // a settings file beside the program exists and may be written
    const char* xdgConfigHome = nullptr;
    const char* home = nullptr;
};

// The file beside the program when its folder or the file itself may be
// written; otherwise "lumero32/lumero32.INI" in $XDG_CONFIG_HOME, or in
// $HOME/.config when that is unset, empty or not an absolute path. Without a
// home folder either, the file beside the program all the same.
std::string ChooseSettingsPath(const std::string& besideProgram, const SettingsPlace& place);

// ChooseSettingsPath with what the file system and the environment say now.
// On Windows the user's own file is %APPDATA%\Lumero32\Lumero32.INI instead
// (platform/win32).
std::string SettingsPathForUser(const std::string& besideProgram);

// Creates the folders above the settings file that do not exist yet. A folder
// that cannot be made is not reported: the write that follows names the file.
void MakeSettingsFolder(const std::string& settingsPath);
