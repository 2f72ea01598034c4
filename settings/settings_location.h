#pragma once

// Which settings file a user's programs share. The file beside the program is
// used where it is the user's own to write; a program installed for the whole
// system, or in a folder the user does not own, keeps each user's settings in
// that user's configuration folder, so nothing is ever written into a system
// folder.

#include <optional>
#include <string>

// What the choice depends on, as the platform tells it (platform/files/settings_place.h).
struct SettingsPlace {
    bool fileWritable = false; // a settings file beside the program exists and may be written
    bool folderWritable = false; // the program's folder may be written
    bool folderOwned = false; // and is the user's own
    bool systemFolder = false; // the program lies in a folder of the system's programs
    std::optional<std::string> userFolder; // the user's settings folder, nothing without one
};

// The file beside the program when it already stands there and may be
// written, or when the program's folder is the user's own, writable and no
// system folder. Otherwise the file of the same name in the user's settings
// folder; without one, the file beside the program all the same.
std::string ChooseSettingsPath(const std::string& besideProgram, const SettingsPlace& place);

// ChooseSettingsPath with what the platform says now. Creates no file.
std::string SettingsPathForUser(const std::string& besideProgram);

// Creates the folders above the settings file that do not exist yet. A folder
// that cannot be made is not reported: the write that follows names the file.
void MakeSettingsFolder(const std::string& settingsPath);
