#include "settings/settings.h"

#include "platform/error.h"
#include "settings/settings_location.h"

#include <filesystem>
#include <system_error>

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

std::optional<std::string> ProgramFilePath()
{
    // The program file itself, not the name it was started by: a copied or
    // linked program finds the settings file beside the file that runs.
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    if (error)
        return std::nullopt;
    // The kernel marks a program file that was removed while it runs.
    std::string text = program.string();
    constexpr std::string_view deletedMark = " (deleted)";
    if (text.ends_with(deletedMark))
        text.resize(text.size() - deletedMark.size());
    return text;
}

std::string SettingsPath()
{
    std::optional<std::string> program = ProgramFilePath();
    if (!program)
        throw PlatformError("/proc/self/exe cannot be read, so the settings file beside the program cannot be found");
    return SettingsPathForUser(SettingsPathFor(*program));
}
