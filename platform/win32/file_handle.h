#pragma once

#include <windows.h>

namespace win32 {

// Closes the file handle when the scope ends, whichever way it ends.
class FileHandle {
public:
    explicit FileHandle(HANDLE handle)
        : m_handle(handle)
    {
    }
    ~FileHandle()
    {
        if (valid())
            ::CloseHandle(m_handle);
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;

    bool valid() const { return m_handle != INVALID_HANDLE_VALUE && m_handle != nullptr; }
    HANDLE get() const { return m_handle; }
    // Holds `handle` from now on, closing the handle held so far.
    void reset(HANDLE handle)
    {
        if (valid())
            ::CloseHandle(m_handle);
        m_handle = handle;
    }
    // Closes now, so that a failed close can be reported.
    bool close()
    {
        HANDLE handle = m_handle;
        m_handle = INVALID_HANDLE_VALUE;
        return ::CloseHandle(handle) != 0;
    }

private:
    HANDLE m_handle;
};

// Opens an existing file for reading, sharing it with every other reader and
// writer: what a read of a settings file or a picture needs.
inline HANDLE OpenForReading(const wchar_t* path)
{
    return ::CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
}

} // namespace win32
