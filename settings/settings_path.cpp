#include "settings/settings.h"

#include "platform/error.h"
#include "platform/files/program_file.h"
#include "settings/settings_location.h"

std::string SettingsPathFor(std::string_view programPath)
{
    // Bytes of a multi-byte UTF-8 character are all 0x80 or above, so they are
    // never taken for a separator or a dot and a plain byte walk is enough.
    std::string_view::size_type dot = std::string_view::npos;
    for (std::string_view::size_type i = 0; i < programPath.size(); ++i) {
        char c = programPath[i];
        if (c == '.')
            dot = i;
        else if (c == '/' || c == '\\' || c == ':')
            dot = std::string_view::npos;
    }
    std::string path(programPath.substr(0, dot));
    path += ".INI";
    return path;
}

std::string SettingsPath()
{
    // The program file itself, not the name it was started by: a copied or
    // linked program finds the settings file beside the file that runs.
    std::optional<std::string> program = ProgramFilePath();
    if (!program)
        throw PlatformError(ProgramFilePathFailure() + ", so the settings file beside the program cannot be found");
    return SettingsPathForUser(SettingsPathFor(*program));
}
