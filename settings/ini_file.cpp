/*
 * Reads and writes settings in one section of a profile file. All reads share a ProfileSnapshot,
 * loaded at the first read and dropped at each write, so a run of reads parses the file once and a
 * read after a write sees the file anew. Integers and flags are stored as decimal text through the
 * string calls, and every write goes through WriteProfileEntries as a single replacement of the
 * file, throwing PlatformError when it fails.
 */
#include "settings/settings.h"

#include "platform/error.h"
#include "platform/files/file_text.h"
#include "settings/profile_file.h"

TIniFile::TIniFile(std::string path)
    : m_path(std::move(path))
{
}

TIniFile::~TIniFile() = default;

const ProfileSnapshot& TIniFile::snapshot() const
{
    if (!m_snapshot)
        m_snapshot = std::make_unique<ProfileSnapshot>(m_path);
    return *m_snapshot;
}

std::string TIniFile::ReadIniString(std::string_view key, std::string_view defaultValue) const
{
    std::optional<std::string> value = snapshot().value(SettingsSection, key);
    std::string text = value ? std::move(*value) : std::string(defaultValue);
    // A stored value and a default alike are cut to MaxIniStringLength bytes.
    if (text.size() > MaxIniStringLength)
        text.resize(MaxIniStringLength);
    return text;
}

int32_t TIniFile::ReadIniInteger(std::string_view key, int32_t defaultValue) const
{
    std::string text = ReadIniString(key, "");
    // A "0x" or "0X" prefix becomes "$" so ParseIntegerText reads hex: "0x1F" gives 31, while "0x"
    // alone is kept and, like missing or unparsable text, yields the default.
    if (text.size() > 2 && (text.starts_with("0x") || text.starts_with("0X")))
        text.replace(0, 2, "$");
    return ParseIntegerText(text).value_or(defaultValue);
}

bool TIniFile::ReadIniBool(std::string_view key, bool defaultValue) const
{
    // Any nonzero integer reads as true; an absent or unparsable value gives the default.
    return ReadIniInteger(key, defaultValue ? 1 : 0) != 0;
}

void TIniFile::writeIniStrings(std::span<const std::pair<std::string_view, std::string>> values)
{
    // The snapshot is dropped before writing, so even after a failed write the next read loads the
    // file again.
    m_snapshot.reset();
    if (WriteProfileEntries(m_path, SettingsSection, values))
        return;
    // A file beyond the limit reads as no file; the user learns why it is
    // never saved either.
    if (FileTooLargeForText(m_path))
        throw PlatformError(m_path + " に書き込めません (" + std::to_string(MaxFileTextBytes >> 20)
            + " MB を超える設定ファイルは読み書きしません)");
    throw PlatformError(m_path + " に書き込めません");
}

void TIniFile::WriteIniString(std::string_view key, std::string_view text)
{
    const std::pair<std::string_view, std::string> one[] = { { key, std::string(text) } };
    writeIniStrings(one);
}

std::string TIniFile::integerText(int32_t number) { return std::to_string(number); }

std::string TIniFile::boolText(bool flag) { return flag ? "1" : "0"; }

void TIniFile::WriteIniInteger(std::string_view key, int32_t number) { WriteIniString(key, integerText(number)); }

void TIniFile::WriteIniBool(std::string_view key, bool flag) { WriteIniString(key, boolText(flag)); }
