#include "platform/files/file_text.h"

#include "platform/win32/file_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <string_view>

using win32::FileHandle;

namespace {

bool readAll(HANDLE file, std::string& text)
{
    char buffer[65536];
    for (;;) {
        DWORD n = 0;
        if (!::ReadFile(file, buffer, sizeof buffer, &n, nullptr))
            return false;
        if (n == 0)
            return true;
        if (text.size() + n > MaxFileTextBytes)
            return false;
        text.append(buffer, n);
    }
}

bool writeAll(HANDLE file, std::string_view text)
{
    while (!text.empty()) {
        DWORD chunk = DWORD(std::min<size_t>(text.size(), size_t(1) << 20));
        DWORD n = 0;
        if (!::WriteFile(file, text.data(), chunk, &n, nullptr) || n == 0)
            return false;
        text.remove_prefix(n);
    }
    return true;
}

// Temporary files are named "." + name + ".tmp" + the writer's process id +
// "-" + an attempt number; one left by a writer that was killed is removed by
// the next save.
std::wstring temporaryPrefix(const std::wstring& name) { return L"." + name + L".tmp"; }

bool allDigits(std::wstring_view text)
{
    return !text.empty() && text.find_first_not_of(L"0123456789") == std::wstring_view::npos;
}

// The writer's process id in a name of ours, or 0 for any other name.
DWORD writerOf(std::wstring_view entry, const std::wstring& prefix)
{
    if (entry.substr(0, prefix.size()) != prefix)
        return 0;
    entry.remove_prefix(prefix.size());
    size_t dash = entry.find(L'-');
    if (dash == std::wstring_view::npos || dash > 9 || !allDigits(entry.substr(0, dash))
        || !allDigits(entry.substr(dash + 1)))
        return 0;
    return DWORD(std::stoul(std::wstring(entry.substr(0, dash))));
}

bool processIsGone(DWORD pid)
{
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// Removes the temporary files that saves of this file left when their
// process was killed: only names of ours, only of processes that are gone.
void removeStaleTemporaries(const std::wstring& folder, const std::wstring& name)
{
    const std::wstring prefix = temporaryPrefix(name);
    WIN32_FIND_DATAW found;
    HANDLE search = ::FindFirstFileW((folder + prefix + L"*").c_str(), &found);
    if (search == INVALID_HANDLE_VALUE)
        return;
    do {
        DWORD writer = writerOf(found.cFileName, prefix);
        if (writer == 0 || writer == ::GetCurrentProcessId() || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
            || !processIsGone(writer))
            continue;
        std::wstring path = folder + found.cFileName;
        ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); // a hidden or system file would not go
        ::DeleteFileW(path.c_str());
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
}

// A temporary name in the same folder, so that the replacement stays on one
// volume. CREATE_NEW makes a name left behind by another process a retry.
HANDLE createTemporary(const std::wstring& folder, const std::wstring& name, DWORD attributes, std::wstring& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + temporaryPrefix(name) + std::to_wstring(::GetCurrentProcessId()) + L"-"
            + std::to_wstring(attempt);
        HANDLE file = ::CreateFileW(tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, attributes, nullptr);
        if (file != INVALID_HANDLE_VALUE || ::GetLastError() != ERROR_FILE_EXISTS)
            return file;
    }
    return INVALID_HANDLE_VALUE;
}

// The attributes a replacement takes over from the file it replaces. The
// new file is made with them, as not every implementation of ReplaceFileW
// carries them over.
constexpr DWORD KeptAttributes
    = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// ReplaceFileW keeps the replaced file's security and creation time, which a
// plain move would lose; with no file to replace, a move.
bool putInPlace(const std::wstring& path, const std::wstring& tempPath, bool replacing)
{
    if (replacing)
        return ::ReplaceFileW(
                   path.c_str(), tempPath.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
            != 0;
    return ::MoveFileExW(tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

// Overwrites the file at `path` from its first byte and cuts it to the new
// length. Not atomic: a failure half way puts `previous` back.
bool overwriteInPlace(const std::wstring& path, std::string_view text, std::string_view previous)
{
    FileHandle file(::CreateFileW(
        path.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        return false;
    auto writeWhole = [&](std::string_view bytes) {
        LARGE_INTEGER start {};
        return ::SetFilePointerEx(file.get(), start, nullptr, FILE_BEGIN) && writeAll(file.get(), bytes)
            && ::SetEndOfFile(file.get()) && ::FlushFileBuffers(file.get());
    };
    if (writeWhole(text))
        return file.close();
    bool restored = writeWhole(previous);
    (void)restored; // Nothing more can be done; the write is reported as failed.
    return false;
}

} // namespace

std::optional<FileText> LoadFileText(const std::string& path)
{
    std::optional<std::wstring> wide = win32::WidePath(path);
    if (!wide)
        return std::nullopt;
    FileHandle file(win32::OpenForReading(wide->c_str()));
    if (!file.valid()) {
        DWORD error = ::GetLastError();
        if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            return FileText {};
        return std::nullopt; // a folder, a file locked by another program, no right to read
    }
    BY_HANDLE_FILE_INFORMATION info;
    if (::GetFileType(file.get()) != FILE_TYPE_DISK || !::GetFileInformationByHandle(file.get(), &info))
        return std::nullopt;
    uint64_t size = (uint64_t(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    if (size > MaxFileTextBytes)
        return std::nullopt;
    FileText text;
    text.exists = true;
    text.mode = info.dwFileAttributes;
    text.text.reserve(size_t(size));
    if (!readAll(file.get(), text.text))
        return std::nullopt;
    return text;
}

bool ReplaceFileText(const std::string& path, std::string_view text, const FileText& original)
{
    std::optional<std::wstring> wide = win32::WidePath(path);
    if (!wide)
        return false;
    size_t slash = wide->find_last_of(L"\\/:");
    std::wstring folder = slash == std::wstring::npos ? std::wstring() : wide->substr(0, slash + 1);
    std::wstring name = slash == std::wstring::npos ? *wide : wide->substr(slash + 1);
    if (name.empty())
        return false;

    removeStaleTemporaries(folder, name);
    std::wstring tempPath;
    DWORD attributes = original.exists ? DWORD(original.mode) & KeptAttributes : 0;
    FileHandle temp(createTemporary(folder, name, attributes ? attributes : FILE_ATTRIBUTE_NORMAL, tempPath));
    if (!temp.valid()) {
        // A folder the user may not write can still hold a settings file the
        // user may write; that file is then rewritten where it stands.
        return original.exists && overwriteInPlace(*wide, text, original.text);
    }
    bool written = writeAll(temp.get(), text) && ::FlushFileBuffers(temp.get());
    if (!temp.close() || !written || !putInPlace(*wide, tempPath, original.exists)) {
        ::DeleteFileW(tempPath.c_str());
        return false;
    }
    return true;
}

std::optional<std::string> WriteTargetOf(const std::string& path)
{
    // Symbolic links are rare on Windows and need rights to make; the path is
    // replaced as it stands.
    return path;
}

bool FileIsWritable(const std::string& path)
{
    std::optional<std::wstring> wide = win32::WidePath(path);
    if (!wide)
        return false;
    DWORD attributes = ::GetFileAttributesW(wide->c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return false;
    // Opening an existing file for writing changes nothing in it, and answers
    // for the file's security.
    FileHandle file(::CreateFileW(wide->c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
        nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    return file.valid();
}

bool FileTooLargeForText(const std::string& path)
{
    std::optional<std::wstring> wide = win32::WidePath(path);
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!wide || !::GetFileAttributesExW(wide->c_str(), GetFileExInfoStandard, &data)
        || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return false;
    return ((uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow) > MaxFileTextBytes;
}
