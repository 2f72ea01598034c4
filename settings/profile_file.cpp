#include "settings/profile_file.h"

#include "platform/files/file_text.h"
#include "platform/files/profile_encoding.h"
#include "settings/profile_text.h"

std::optional<std::string> readProfileString(const std::string& path, std::string_view section, std::string_view key)
{
    std::optional<FileText> file = loadFileText(path);
    if (!file)
        return std::nullopt;
    DecodedProfile profile = decodeProfileText(std::move(file->text));
    std::optional<std::string_view> value = findProfileValue(profile.text, section, key);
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
    // The original bytes stay in `file`: a failed overwrite puts them back.
    DecodedProfile profile = decodeProfileText(file->text);
    std::optional<std::string> text = setProfileValue(profile.text, section, key, value, newProfileLineEnd());
    return text && replaceFileText(*target, encodeProfileText(std::move(*text), profile.encoding), *file);
}
