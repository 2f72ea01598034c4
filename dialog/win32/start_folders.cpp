#include "dialog/start_folders.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

namespace {

// The Windows folder of this system, on whichever drive it is.
std::wstring windowsFolder()
{
    wchar_t folder[MAX_PATH] = {};
    const UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH);
    return (length > 0 && length < MAX_PATH) ? std::wstring(folder, length) : std::wstring(L"\\Windows");
}

} // namespace

std::string PictureStartFolder() { return win32::Utf8FromWide(windowsFolder()); }

std::string SoundStartFolder() { return win32::Utf8FromWide(windowsFolder() + L"\\Media"); }
