#pragma once

// The text of a profile (INI) file: "[section]" lines and "key=value" lines.
// Section and key names match without regard to ASCII letter case; blanks and
// tabs around names and values do not count. Lines starting with ";" or "#",
// lines without "=", and keys before the first section are kept but never
// match. Lines end in LF, CRLF or CR, mixed as they come; a UTF-8 byte order
// mark is skipped.

#include <optional>
#include <string>
#include <string_view>

// The value of the first line for `key` inside a section named `section`, or
// nothing when there is none. A value in a matching pair of double (or
// single) quotes comes without them, as Windows' profile calls read it. One
// pass over the text.
std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section, std::string_view key);

// The text with `key` set to `value`: the first line for the key has its value
// replaced in place; otherwise the key is added after the last key of the
// first such section, or a new section is added at the end. Every other byte
// stays as it was, and new lines take the line end of the text's first line,
// `newLineEnd` in a text without one. The value is stored as it is given.
// Nothing when the names or the value cannot be stored in a profile line.
std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
    std::string_view value, std::string_view newLineEnd = "\n");
