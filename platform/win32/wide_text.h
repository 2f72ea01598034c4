#pragma once

// The portable code keeps text and paths in UTF-8; the wide Win32 calls take
// and give UTF-16. No Windows header is needed to use these.

#include <optional>
#include <string>
#include <string_view>

namespace win32 {

// Nothing when the text is not valid UTF-8.
std::optional<std::wstring> WideFromUtf8(std::string_view text);

// A path for the wide file calls: nothing when it is not valid UTF-8 or holds
// a zero byte, which the calls would take for its end.
std::optional<std::wstring> WidePath(std::string_view path);

// Unpaired surrogates come out as U+FFFD.
std::string Utf8FromWide(std::wstring_view text);

} // namespace win32
