#include "settings/profile_file.h"

#include "platform/files/file_text.h"
#include "platform/files/profile_encoding.h"
#include "settings/profile_text.h"

std::optional<std::string> ReadProfileEntry(const std::string& path, std::string_view section, std::string_view key)
{
    return ProfileSnapshot(path).value(section, key);
}

ProfileSnapshot::ProfileSnapshot(const std::string& path)
{
    std::optional<FileText> file = LoadFileText(path);
    if (file)
        m_text = DecodeProfileText(std::move(file->text)).text;
}

std::optional<std::string> ProfileSnapshot::value(std::string_view section, std::string_view key) const
{
    std::optional<std::string_view> value = FindProfileValue(m_text, section, key);
    if (!value)
        return std::nullopt;
    return std::string(*value);
}

bool WriteProfileEntry(const std::string& path, std::string_view section, std::string_view key, std::string_view value)
{
    const std::pair<std::string_view, std::string> one[] = { { key, std::string(value) } };
    return WriteProfileEntries(path, section, one);
}

bool WriteProfileEntries(
    const std::string& path, std::string_view section, std::span<const std::pair<std::string_view, std::string>> values)
{
    std::optional<std::string> target = WriteTargetOf(path);
    if (!target)
        return false;
    std::optional<FileText> file = LoadFileText(*target);
    if (!file)
        return false;
    // A file the user made read-only stays unchanged, although replacing it
    // would need only its folder to be writable.
    if (file->exists && !FileIsWritable(*target))
        return false;
    // The original bytes stay in `file`: a failed overwrite puts them back.
    DecodedProfile profile = DecodeProfileText(file->text);
    if (!profile.exact)
        return false;
    std::string text = std::move(profile.text);
    for (const auto& [key, value] : values) {
        // A key that already holds its value is left as it stands: each
        // change copies the whole text, which may be large.
        if (FindProfileValue(text, section, key) == std::optional<std::string_view>(value))
            continue;
        std::optional<std::string> next = SetProfileValue(text, section, key, value, NewProfileLineEnd());
        if (!next)
            return false;
        text = std::move(*next);
    }
    return ReplaceFileText(*target, EncodeProfileText(std::move(text), profile.encoding), *file);
}
