#pragma once

// The settings file: one INI file beside the program, section "Lumero32".
// An INI-file object is one batch: its reads see the file as its first read
// found it, read once; its writes replace the file whole.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

#include "settings/settings_keys.h"

// Signed 32-bit integer from decimal text with an optional sign, or "$" and
// hexadecimal digits. Leading blanks are allowed, nothing else around the number.
std::optional<int32_t> ParseIntegerText(std::string_view text);

// A window handle from the command line, in the forms Windows writes one: the
// text of ParseIntegerText, but also up to 4294967295 (a 32-bit handle read
// as unsigned) and the 64-bit sign extension of a handle whose bit 31 is set
// (18446744071562067968 and up, or "$" with up to sixteen digits). The
// result is the handle's 32 bits.
std::optional<uint32_t> ParseWindowHandleText(std::string_view text);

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

class ProfileSnapshot;

// One batch of reads or writes on the settings file. The first read reads the
// file once for all the reads of the batch; a write makes the next read read
// it again. Writes throw PlatformError("<path> に書き込めません") when the
// file cannot be written.
class TIniFile {
public:
    explicit TIniFile(std::string path);
    ~TIniFile();

    std::string ReadIniString(std::string_view key, std::string_view defaultValue) const;
    int32_t ReadIniInteger(std::string_view key, int32_t defaultValue) const;
    bool ReadIniBool(std::string_view key, bool defaultValue) const;

    void WriteIniString(std::string_view key, std::string_view text);
    void WriteIniInteger(std::string_view key, int32_t number);
    void WriteIniBool(std::string_view key, bool flag);

    // Several keys, in the order given, in one replacement of the file:
    // readers see all the new values or none. On error nothing is written.
    void writeIniStrings(std::span<const std::pair<std::string_view, std::string>> values);

    // The texts the writes store for a number and a flag.
    static std::string integerText(int32_t number);
    static std::string boolText(bool flag);

private:
    const ProfileSnapshot& snapshot() const;

    std::string m_path;
    mutable std::unique_ptr<ProfileSnapshot> m_snapshot;
};

// All eleven keys, read in the order of SettingsKeys, each with its default.
SettingsValues ReadSettingsValues(const TIniFile& file);

// All eleven keys, in the order of SettingsWriteOrder, in one replacement of
// the file, so that a reader (or a kill half way) sees the old settings or
// the new ones, never a mix. A failed write throws and writes nothing.
void WriteSettingsValues(TIniFile& file, const SettingsValues& values);
