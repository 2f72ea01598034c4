#pragma once

// Profile operations on a file, one value per call, nothing kept between
// calls. They stand in for the Windows profile calls the settings rely on.

#include <optional>
#include <string>
#include <string_view>

// The key's value, or nothing when the file, the section or the key is
// missing, or the file cannot be read. Never creates anything.
std::optional<std::string> readProfileString(const std::string& path, std::string_view section, std::string_view key);

// Sets the key's value, creating the file, the section and the key as needed.
// The file is replaced atomically and keeps every other line as it was. False
// when the write cannot happen; the file is then untouched.
[[nodiscard]] bool writeProfileString(
    const std::string& path, std::string_view section, std::string_view key, std::string_view value);
