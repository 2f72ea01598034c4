#include "platform/files/settings_place.h"

#include "platform/win32/wide_text.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <cstdlib>
#include <cwchar>
#include <memory>
#include <vector>

namespace {

struct HandleCloser {
    void operator()(HANDLE handle) const { ::CloseHandle(handle); }
};
using TokenHandle = std::unique_ptr<void, HandleCloser>;

// The file's or folder's owner and access list, as AccessCheck reads them.
std::vector<unsigned char> securityOf(const std::wstring& path)
{
    const SECURITY_INFORMATION parts
        = OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION | DACL_SECURITY_INFORMATION;
    DWORD needed = 0;
    ::GetFileSecurityW(path.c_str(), parts, nullptr, 0, &needed);
    std::vector<unsigned char> descriptor(needed);
    if (needed == 0 || !::GetFileSecurityW(path.c_str(), parts, descriptor.data(), needed, &needed))
        descriptor.clear();
    return descriptor;
}

// The user's own token, in the form AccessCheck takes.
TokenHandle userToken()
{
    HANDLE process = nullptr;
    if (!::OpenProcessToken(::GetCurrentProcess(), TOKEN_QUERY | TOKEN_DUPLICATE, &process))
        return nullptr;
    TokenHandle processToken(process);
    HANDLE impersonation = nullptr;
    if (!::DuplicateToken(process, SecurityImpersonation, &impersonation))
        return nullptr;
    return TokenHandle(impersonation);
}

// Whether the system would grant `wanted` on the object: the question asked
// of its access list, without opening or creating anything.
bool granted(PSECURITY_DESCRIPTOR descriptor, HANDLE token, DWORD wanted)
{
    GENERIC_MAPPING mapping = { FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS };
    ::MapGenericMask(&wanted, &mapping);
    PRIVILEGE_SET privileges {};
    DWORD privilegesSize = sizeof privileges;
    DWORD grantedAccess = 0;
    BOOL status = FALSE;
    return ::AccessCheck(descriptor, token, wanted, &mapping, &privileges, &privilegesSize, &grantedAccess, &status)
        && status;
}

// The user's own SID and the SID that owns what the user creates (for an
// administrator, the Administrators group).
bool ownedBy(PSECURITY_DESCRIPTOR descriptor, HANDLE token)
{
    PSID owner = nullptr;
    BOOL defaulted = FALSE;
    if (!::GetSecurityDescriptorOwner(descriptor, &owner, &defaulted) || owner == nullptr)
        return false;
    for (TOKEN_INFORMATION_CLASS kind : { TokenUser, TokenOwner }) {
        DWORD needed = 0;
        ::GetTokenInformation(token, kind, nullptr, 0, &needed);
        std::vector<unsigned char> info(needed);
        if (needed == 0 || !::GetTokenInformation(token, kind, info.data(), needed, &needed))
            continue;
        PSID sid = kind == TokenUser ? reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid
                                     : reinterpret_cast<TOKEN_OWNER*>(info.data())->Owner;
        if (::EqualSid(owner, sid))
            return true;
    }
    return false;
}

std::wstring environment(const wchar_t* name)
{
    const wchar_t* value = ::_wgetenv(name);
    return value ? value : L"";
}

// A folder of the user's or the system's by its known-folder id, as the
// shell has it (a roaming profile, a redirected folder), where a variable
// of the environment may be missing or stale.
std::wstring knownFolder(REFKNOWNFOLDERID id)
{
    PWSTR path = nullptr;
    std::wstring folder;
    if (SUCCEEDED(::SHGetKnownFolderPath(id, KF_FLAG_DONT_VERIFY, nullptr, &path)) && path)
        folder = path;
    ::CoTaskMemFree(path);
    return folder;
}

std::wstring windowsFolder()
{
    wchar_t folder[MAX_PATH + 1] = {};
    UINT length = ::GetWindowsDirectoryW(folder, MAX_PATH + 1);
    return length > 0 && length <= MAX_PATH ? std::wstring(folder, length) : std::wstring();
}

bool separator(wchar_t c) { return c == L'\\' || c == L'/'; }

// Whether `path` is `folder` or lies inside it; names compared as the file
// system does, without regard to letter case.
bool inside(const std::wstring& path, std::wstring folder)
{
    while (!folder.empty() && separator(folder.back()))
        folder.pop_back();
    if (folder.size() < 2 || path.size() < folder.size())
        return false;
    if (::CompareStringOrdinal(path.c_str(), int(folder.size()), folder.c_str(), int(folder.size()), TRUE)
        != CSTR_EQUAL)
        return false;
    return path.size() == folder.size() || separator(path[folder.size()]);
}

} // namespace

namespace platform {

PathAccess AccessOf(const std::string& path)
{
    PathAccess access;
    std::optional<std::wstring> wide = win32::WidePath(path);
    if (!wide)
        return access;
    DWORD attributes = ::GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return access;
    access.exists = true;
    std::vector<unsigned char> descriptor = securityOf(*wide);
    TokenHandle token = userToken();
    if (descriptor.empty() || !token)
        return access;
    bool folder = attributes & FILE_ATTRIBUTE_DIRECTORY;
    if (folder)
        access.writable = granted(descriptor.data(), token.get(), FILE_ADD_FILE);
    else
        access.writable
            = !(attributes & FILE_ATTRIBUTE_READONLY) && granted(descriptor.data(), token.get(), FILE_WRITE_DATA);
    access.ownedByUs = ownedBy(descriptor.data(), token.get());
    return access;
}

bool InSystemFolder(const std::string& path)
{
    std::optional<std::wstring> wide = win32::WidePath(path);
    if (!wide)
        return false;
    // A 32-bit program learns the 64-bit program files folder from the
    // environment alone: the known folder for it is not given to it.
    for (const std::wstring& folder : { windowsFolder(), knownFolder(FOLDERID_ProgramFiles),
             knownFolder(FOLDERID_ProgramFilesX86), environment(L"ProgramW6432") }) {
        if (inside(*wide, folder))
            return true;
    }
    return false;
}

std::optional<std::string> UserSettingsFolder()
{
    std::wstring appData = knownFolder(FOLDERID_RoamingAppData);
    if (appData.size() < 3)
        return std::nullopt;
    return win32::Utf8FromWide(appData) + "\\Lumero32";
}

} // namespace platform
