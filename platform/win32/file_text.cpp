#include "platform/files/file_text.h"

#include "platform/files/file_replacement.h"
#include "platform/win32/file_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>
#include <string_view>
#include <utility>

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

bool processIsGone(DWORD pid)
{
    HANDLE process = ::OpenProcess(SYNCHRONIZE, FALSE, pid);
    if (!process)
        return ::GetLastError() == ERROR_INVALID_PARAMETER; // no such process
    bool ended = ::WaitForSingleObject(process, 0) == WAIT_OBJECT_0;
    ::CloseHandle(process);
    return ended;
}

// The attributes a replacement takes over from the file it replaces. The
// new file is made with them, as not every implementation of ReplaceFileW
// carries them over.
constexpr DWORD KeptAttributes
    = FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

class Win32Steps final : public file_replacement::Steps {
public:
    Win32Steps(std::wstring folder, std::wstring name, const FileText& original)
        : m_folder(std::move(folder))
        , m_name(std::move(name))
        , m_original(original)
    {
    }

    // Only names of ours, only of processes that are gone.
    void removeStaleTemporaries() override
    {
        WIN32_FIND_DATAW found;
        HANDLE search
            = ::FindFirstFileW((m_folder + file_replacement::TemporaryPrefix<wchar_t>(m_name) + L"*").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return;
        do {
            DWORD writer = DWORD(file_replacement::WriterOf<wchar_t>(found.cFileName, m_name));
            if (writer == 0 || writer == ::GetCurrentProcessId() || (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                || !processIsGone(writer))
                continue;
            std::wstring path = m_folder + found.cFileName;
            ::SetFileAttributesW(path.c_str(), FILE_ATTRIBUTE_NORMAL); // a hidden or system file would not go
            ::DeleteFileW(path.c_str());
        } while (::FindNextFileW(search, &found));
        ::FindClose(search);
    }

    // A temporary name in the same folder, so that the replacement stays on
    // one volume. CREATE_NEW makes a name left behind by another process a
    // retry. The file is made with the attributes it keeps.
    bool createTemporary() override
    {
        const DWORD kept = m_original.exists ? DWORD(m_original.mode) & KeptAttributes : 0;
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_tempPath = m_folder + file_replacement::TemporaryName<wchar_t>(m_name, ::GetCurrentProcessId(), attempt);
            m_temp.reset(::CreateFileW(m_tempPath.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                kept ? kept : FILE_ATTRIBUTE_NORMAL, nullptr));
            if (m_temp.valid() || ::GetLastError() != ERROR_FILE_EXISTS)
                return m_temp.valid();
        }
        return false;
    }

    bool writeTemporary(std::string_view text) override
    {
        const bool written = writeAll(m_temp.get(), text) && ::FlushFileBuffers(m_temp.get());
        return m_temp.close() && written;
    }

    // ReplaceFileW keeps the replaced file's security and creation time,
    // which a plain move would lose; with no file to replace, a move.
    bool putTemporaryInPlace() override
    {
        const std::wstring path = m_folder + m_name;
        if (m_original.exists)
            return ::ReplaceFileW(
                       path.c_str(), m_tempPath.c_str(), nullptr, REPLACEFILE_IGNORE_MERGE_ERRORS, nullptr, nullptr)
                != 0;
        return ::MoveFileExW(m_tempPath.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
    }

    void removeTemporary() override { ::DeleteFileW(m_tempPath.c_str()); }

    bool openTarget() override
    {
        m_target.reset(::CreateFileW((m_folder + m_name).c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
            OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        return m_target.valid() && ::GetFileType(m_target.get()) == FILE_TYPE_DISK;
    }

    bool overwriteTarget(std::string_view bytes) override
    {
        LARGE_INTEGER start {};
        return ::SetFilePointerEx(m_target.get(), start, nullptr, FILE_BEGIN) && writeAll(m_target.get(), bytes)
            && ::SetEndOfFile(m_target.get()) && ::FlushFileBuffers(m_target.get());
    }

    bool closeTarget() override { return m_target.close(); }

private:
    std::wstring m_folder;
    std::wstring m_name;
    const FileText& m_original;
    std::wstring m_tempPath;
    FileHandle m_temp { INVALID_HANDLE_VALUE };
    FileHandle m_target { INVALID_HANDLE_VALUE };
};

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
    Win32Steps steps(std::move(folder), std::move(name), original);
    return file_replacement::ReplaceByTemporary(steps, text, original);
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
