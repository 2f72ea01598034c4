#pragma once

// Profile operations on a file. They stand in for the Windows profile calls
// the settings rely on.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <utility>

// The key's value, or nothing when the file, the section or the key is
// missing, or the file cannot be read. Never creates anything.
std::optional<std::string> ReadProfileEntry(const std::string& path, std::string_view section, std::string_view key);

// Sets the key's value, creating the file, the section and the key as needed.
// The file is replaced atomically and keeps every other line as it was. False
// when the write cannot happen; the file is then untouched.
[[nodiscard]] bool WriteProfileEntry(
    const std::string& path, std::string_view section, std::string_view key, std::string_view value);

// The file's text as one reading found it, for many lookups: a batch of
// reads that reads the file once. A missing or unreadable file reads as
// having no keys.
class ProfileSnapshot {
public:
    explicit ProfileSnapshot(const std::string& path);
    // What ReadProfileEntry would have given at the time of the reading.
    std::optional<std::string> value(std::string_view section, std::string_view key) const;

private:
    std::string m_text; // UTF-8
};

// Sets each key to its value, in the order given, as WriteProfileEntry
// does, in ONE replacement of the file: readers see every new value or none.
// False when any of them cannot be stored; the file is then untouched.
[[nodiscard]] bool WriteProfileEntries(const std::string& path, std::string_view section,
    std::span<const std::pair<std::string_view, std::string>> values);
