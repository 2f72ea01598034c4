#pragma once

// The settings file: one INI file beside the program, section "Lumero32".
// Each read or write is one operation on the file; nothing is cached.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "settings/settings_keys.h"

// Signed 32-bit integer from decimal text with an optional sign, or "$" and
// hexadecimal digits. Leading blanks are allowed, nothing else around the number.
std::optional<int32_t> ParseIntegerText(std::string_view text);

// The settings file for a program file: its extension replaced by ".INI".
std::string SettingsPathFor(std::string_view programPath);

// The settings file of the running program: the one beside the program
// file, or the user's own when that cannot be written (settings_location.h).
// Throws PlatformError when the program's file cannot be found, rather than
// guess a folder.
std::string SettingsPath();

inline constexpr const char* SettingsSection = "Lumero32";

// The longest text a string read returns, in bytes.
inline constexpr size_t MaxIniStringLength = 1023;

// One batch of reads or writes on the settings file. Writes throw
// PlatformError("<path> に書き込めません") when the file cannot be written.
class TIniFile {
public:
    explicit TIniFile(std::string path);

    const std::string& FileName() const { return m_path; }

    std::string ReadIniString(std::string_view key, std::string_view defaultValue) const;
    int32_t ReadIniInteger(std::string_view key, int32_t defaultValue) const;
    bool ReadIniBool(std::string_view key, bool defaultValue) const;

    void WriteIniString(std::string_view key, std::string_view text);
    void WriteIniInteger(std::string_view key, int32_t number);
    void WriteIniBool(std::string_view key, bool flag);

private:
    std::string m_path;
};

// All eleven keys, read in the order of SettingsKeys, each with its default.
SettingsValues readSettingsValues(const TIniFile& file);

// All eleven keys, written in the order of SettingsWriteOrder. A failed write
// throws; the keys before it stay written and the later ones are not written.
void writeSettingsValues(TIniFile& file, const SettingsValues& values);
