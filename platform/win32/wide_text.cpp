/*
 * Converts text between UTF-8 and UTF-16 with the Win32 code-page calls, each in two passes: the
 * first measures the result, the second fills a string of that length. WidePath adds its zero-byte
 * check before the same conversion.
 */
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <climits>

namespace win32 {

std::optional<std::wstring> WideFromUtf8(std::string_view text)
{
    // Empty text returns here, because the measuring pass would give 0 and read as failure.
    if (text.empty())
        return std::wstring();
    // The calls take lengths as int.
    if (text.size() > size_t(INT_MAX))
        return std::nullopt;
    int size = int(text.size());
    int length = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, text.data(), size, wide.data(), length);
    return wide;
}

std::optional<std::wstring> WidePath(std::string_view path)
{
    if (path.find('\0') != std::string_view::npos)
        return std::nullopt;
    return WideFromUtf8(path);
}

std::string Utf8FromWide(std::wstring_view text)
{
    // Empty input and failed conversion both give an empty string.
    if (text.empty() || text.size() > size_t(INT_MAX))
        return std::string();
    int size = int(text.size());
    int length = ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0)
        return std::string();
    std::string narrow(size_t(length), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, text.data(), size, narrow.data(), length, nullptr, nullptr);
    return narrow;
}

} // namespace win32
