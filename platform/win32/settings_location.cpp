#include "settings/settings_location.h"

#include "platform/files/file_text.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <cwchar>
#include <filesystem>
#include <optional>
#include <system_error>

namespace {

std::string folderOf(const std::string& path)
{
    std::string::size_type slash = path.find_last_of("\\/");
    return slash == std::string::npos ? std::string(".") : path.substr(0, slash + 1);
}

// Whether a file can be made in the folder: a trial file that goes when it
// is closed. Windows answers for the folder's security only by trying.
bool folderWritable(const std::string& folder)
{
    std::optional<std::wstring> wide = win32::WidePath(folder);
    if (!wide)
        return false;
    if (!wide->empty() && wide->back() != L'\\' && wide->back() != L'/')
        *wide += L'\\';
    std::wstring trial = *wide + L".lumero32-write-test-" + std::to_wstring(::GetCurrentProcessId());
    win32::FileHandle file(::CreateFileW(trial.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
        FILE_ATTRIBUTE_TEMPORARY | FILE_ATTRIBUTE_HIDDEN | FILE_FLAG_DELETE_ON_CLOSE, nullptr));
    return file.valid();
}

} // namespace

// A saver installed in the Windows folder, where users may not write, keeps
// each user's settings in that user's application data folder instead.
std::string SettingsPathForUser(const std::string& besideProgram)
{
    if (folderWritable(folderOf(besideProgram)) || fileIsWritable(besideProgram))
        return besideProgram;
    const wchar_t* appData = ::_wgetenv(L"APPDATA");
    if (appData == nullptr || std::wcslen(appData) < 3)
        return besideProgram;
    return win32::Utf8FromWide(appData) + "\\Lumero32\\Lumero32.INI";
}

void MakeSettingsFolder(const std::string& settingsPath)
{
    std::string folder = folderOf(settingsPath);
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(std::u8string(folder.begin(), folder.end())), ignored);
}
