#pragma once

// Reading the start of a binary file, for pictures. Paths are UTF-8.
// One implementation per platform: platform/linux, platform/win32.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

struct FileBytes {
    enum class Status {
        Read, // bytes holds the file's first bytes
        CannotOpen, // no such file, a folder, or no right to read it
        ReadError, // opened, but its size or its bytes could not be read
    } status
        = Status::CannotOpen;
    std::vector<uint8_t> bytes;
};

// At most `maxBytes` bytes from the start of the file. Throws std::bad_alloc
// when the buffer cannot be had.
FileBytes readFileStart(const std::string& path, size_t maxBytes);
