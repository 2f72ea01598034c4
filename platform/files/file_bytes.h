#pragma once

// Reading a binary file a piece at a time, for pictures: a reader holds no
// more of the file than the caller asks for. Paths are UTF-8.
// One implementation per platform: platform/linux, platform/win32.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

class FileReader {
public:
    // Opens the file for reading without ever waiting: only a regular file
    // opens. A missing file, a folder, a named pipe, a device or a file the
    // user may not read leaves the reader closed.
    explicit FileReader(const std::string& path);
    ~FileReader();
    FileReader(const FileReader&) = delete;
    FileReader& operator=(const FileReader&) = delete;

    bool isOpen() const { return m_open; }
    // The file's length when it was opened.
    uint64_t size() const { return m_size; }

    // Up to `count` bytes from the current position: how many were read, 0
    // at the end of the file, nothing on a read error.
    std::optional<size_t> read(uint8_t* into, size_t count);
    // Moves the position `count` bytes on without reading them.
    bool skip(uint64_t count);

private:
    bool m_open = false;
    uint64_t m_size = 0;
    intptr_t m_handle = -1; // a descriptor or a HANDLE, as the platform has it
};
