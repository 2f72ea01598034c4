#include "platform/files/program_file.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

std::optional<std::string> ProgramFilePath()
{
    // Long paths may exceed MAX_PATH; the call cuts the path to the buffer
    // and says so, so the buffer grows until the path fits.
    for (DWORD capacity = MAX_PATH; capacity <= 32768; capacity *= 2) {
        std::wstring path(capacity, L'\0');
        DWORD length = ::GetModuleFileNameW(nullptr, path.data(), capacity);
        if (length == 0)
            return std::nullopt;
        if (length < capacity) {
            path.resize(length);
            return win32::Utf8FromWide(path);
        }
    }
    return std::nullopt;
}

std::string ProgramFilePathFailure() { return "GetModuleFileNameW gives no path for the program"; }

std::optional<std::string> ProgramCommandLine() { return win32::Utf8FromWide(::GetCommandLineW()); }
