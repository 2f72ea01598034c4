/*
 * Reads a disk file's bytes through a Win32 handle kept as an integer. The constructor keeps the
 * handle and the file's size only for a disk file, and read and skip fail while no file is open.
 */
#include "platform/files/file_bytes.h"

#include "platform/win32/file_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>

FileReader::FileReader(const std::string& path)
{
    std::optional<std::wstring> wide = win32::WidePath(path);
    if (!wide)
        return;
    // A folder does not open without backup semantics; a pipe or a device
    // opens, but is no disk file and is refused at once.
    HANDLE file = win32::OpenForReading(wide->c_str());
    if (file == INVALID_HANDLE_VALUE || file == nullptr)
        return;
    LARGE_INTEGER size;
    if (::GetFileType(file) != FILE_TYPE_DISK || !::GetFileSizeEx(file, &size) || size.QuadPart < 0) {
        ::CloseHandle(file);
        return;
    }
    m_handle = reinterpret_cast<intptr_t>(file);
    m_size = uint64_t(size.QuadPart);
    m_open = true;
}

FileReader::~FileReader()
{
    if (m_open)
        ::CloseHandle(reinterpret_cast<HANDLE>(m_handle));
}

std::optional<size_t> FileReader::read(uint8_t* into, size_t count)
{
    if (!m_open)
        return std::nullopt;
    DWORD n = 0;
    // A single call reads at most 1 << 24 bytes (16777216), since ReadFile takes a DWORD count,
    // and it may return fewer bytes than asked, so callers loop.
    DWORD chunk = DWORD(std::min<size_t>(count, size_t(1) << 24));
    if (!::ReadFile(reinterpret_cast<HANDLE>(m_handle), into, chunk, &n, nullptr))
        return std::nullopt;
    return size_t(n);
}

bool FileReader::skip(uint64_t count)
{
    LARGE_INTEGER distance;
    distance.QuadPart = LONGLONG(count);
    return m_open && ::SetFilePointerEx(reinterpret_cast<HANDLE>(m_handle), distance, nullptr, FILE_CURRENT);
}
