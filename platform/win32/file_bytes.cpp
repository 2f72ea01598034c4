#include "platform/files/file_bytes.h"

#include "platform/win32/file_handle.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

#include <algorithm>

FileBytes readFileStart(const std::string& path, size_t maxBytes)
{
    FileBytes result;
    std::optional<std::wstring> wide = win32::WidePath(path);
    if (!wide)
        return result;
    // A folder does not open without backup semantics, so it cannot be opened here.
    win32::FileHandle file(win32::OpenForReading(wide->c_str()));
    if (!file.valid() || ::GetFileType(file.get()) != FILE_TYPE_DISK)
        return result;
    result.status = FileBytes::Status::ReadError;
    LARGE_INTEGER size;
    if (!::GetFileSizeEx(file.get(), &size) || size.QuadPart < 0)
        return result;
    result.bytes.resize(size_t(std::min<uint64_t>(uint64_t(size.QuadPart), maxBytes)));
    size_t done = 0;
    while (done < result.bytes.size()) {
        DWORD chunk = DWORD(std::min<size_t>(result.bytes.size() - done, size_t(1) << 24));
        DWORD n = 0;
        if (!::ReadFile(file.get(), result.bytes.data() + done, chunk, &n, nullptr) || n == 0)
            return result; // an error, or a file that shrank since its size was read
        done += n;
    }
    result.status = FileBytes::Status::Read;
    return result;
}
