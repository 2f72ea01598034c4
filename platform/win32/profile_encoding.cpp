#include "platform/files/profile_encoding.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <optional>

// Windows' own profile calls write a settings file in the ANSI code page, or
// in UTF-16 when the file already starts with its byte order mark; a file
// saved by an editor may also be UTF-8. Each is read as what it is and
// written back the same way. Text that the ANSI code page cannot hold (a path
// in another script) makes the file UTF-16, which the system's profile calls
// read as well, so that no character is lost.

namespace {

constexpr std::string_view Utf16Mark = "\xFF\xFE";
constexpr std::string_view Utf8Mark = "\xEF\xBB\xBF";

bool isAscii(std::string_view bytes)
{
    return std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

std::optional<std::wstring> wideFromCodePage(UINT codePage, std::string_view bytes)
{
    int length = ::MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    if (length <= 0)
        return std::nullopt;
    std::wstring wide(size_t(length), L'\0');
    ::MultiByteToWideChar(codePage, 0, bytes.data(), int(bytes.size()), wide.data(), length);
    return wide;
}

// The text in the ANSI code page, or nothing when a character has no exact
// equal there (a best-fit look-alike would change a path).
std::optional<std::string> ansiFromWide(std::wstring_view wide)
{
    if (wide.empty())
        return std::string();
    UINT codePage = ::GetACP();
    bool utf = codePage == CP_UTF8 || codePage == CP_UTF7;
    BOOL usedDefault = FALSE;
    DWORD flags = utf ? 0 : WC_NO_BEST_FIT_CHARS;
    int length = ::WideCharToMultiByte(
        codePage, flags, wide.data(), int(wide.size()), nullptr, 0, nullptr, utf ? nullptr : &usedDefault);
    if (length <= 0 || usedDefault)
        return std::nullopt;
    std::string bytes(size_t(length), '\0');
    ::WideCharToMultiByte(
        codePage, flags, wide.data(), int(wide.size()), bytes.data(), length, nullptr, utf ? nullptr : &usedDefault);
    if (usedDefault)
        return std::nullopt;
    return bytes;
}

std::string utf16Bytes(std::wstring_view wide)
{
    std::string bytes(Utf16Mark);
    for (wchar_t unit : wide) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char((unit >> 8) & 0xFF));
    }
    return bytes;
}

} // namespace

DecodedProfile DecodeProfileText(std::string bytes)
{
    std::string_view view = bytes;
    if (view.starts_with(Utf16Mark)) {
        std::wstring wide;
        for (size_t i = Utf16Mark.size(); i + 1 < view.size(); i += 2)
            wide.push_back(wchar_t(static_cast<unsigned char>(view[i]) | static_cast<unsigned char>(view[i + 1]) << 8));
        return { win32::Utf8FromWide(wide), ProfileEncoding::Utf16 };
    }
    if (view.starts_with(Utf8Mark))
        return { std::move(bytes), ProfileEncoding::Utf8 };
    if (isAscii(view))
        return { std::move(bytes), ProfileEncoding::Ansi };
    if (win32::WideFromUtf8(view))
        return { std::move(bytes), ProfileEncoding::Utf8 };
    if (std::optional<std::wstring> wide = wideFromCodePage(::GetACP(), view))
        return { win32::Utf8FromWide(*wide), ProfileEncoding::Ansi };
    // Bytes that even the code page refuses pass through unchanged.
    return { std::move(bytes), ProfileEncoding::Utf8 };
}

std::string EncodeProfileText(std::string text, ProfileEncoding encoding)
{
    if (encoding == ProfileEncoding::Utf8)
        return text;
    if (encoding == ProfileEncoding::Ansi && isAscii(text))
        return text;
    std::optional<std::wstring> wide = win32::WideFromUtf8(text);
    if (!wide)
        return text; // not text this program made; written as it stands
    if (encoding == ProfileEncoding::Ansi)
        if (std::optional<std::string> ansi = ansiFromWide(*wide))
            return *ansi;
    return utf16Bytes(*wide);
}

std::string_view NewProfileLineEnd() { return "\r\n"; }
