#include "settings/profile_file.h"

#include "settings/file_text.h"
#include "settings/profile_text.h"

#include <unistd.h>

std::optional<std::string> readProfileString(const std::string& path, std::string_view section, std::string_view key)
{
    std::optional<FileText> file = loadFileText(path);
    if (!file)
        return std::nullopt;
    std::optional<std::string_view> value = findProfileValue(file->text, section, key);
    if (!value)
        return std::nullopt;
    return std::string(*value);
}

bool writeProfileString(const std::string& path, std::string_view section, std::string_view key, std::string_view value)
{
    std::optional<std::string> target = writeTargetOf(path);
    if (!target)
        return false;
    std::optional<FileText> file = loadFileText(*target);
    if (!file)
        return false;
    // Replacing the file by a rename needs only the folder to be writable;
    // a file the user made read-only must stay unchanged all the same.
    if (file->exists && ::access(target->c_str(), W_OK) != 0)
        return false;
    std::optional<std::string> text = setProfileValue(file->text, section, key, value);
    return text && replaceFileText(*target, *text, *file);
}
