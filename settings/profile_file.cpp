#include "settings/profile_file.h"

#include "platform/files/file_text.h"
#include "settings/profile_text.h"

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
    // A file the user made read-only stays unchanged, although replacing it
    // would need only its folder to be writable.
    if (file->exists && !fileIsWritable(*target))
        return false;
    std::optional<std::string> text = setProfileValue(file->text, section, key, value);
    return text && replaceFileText(*target, *text, *file);
}
