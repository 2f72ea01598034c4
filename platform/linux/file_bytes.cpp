#include "platform/files/file_bytes.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

FileBytes readFileStart(const std::string& path, size_t maxBytes)
{
    FileBytes result;
    std::error_code ignored;
    std::ifstream file(path, std::ios::binary);
    // A folder opens as a stream here; only reading it would fail.
    if (!file || std::filesystem::is_directory(path, ignored))
        return result;
    result.status = FileBytes::Status::ReadError;
    file.seekg(0, std::ios::end);
    std::streamoff size = file.tellg();
    file.seekg(0, std::ios::beg);
    if (size < 0 || !file)
        return result;
    result.bytes.resize(std::min(size_t(size), maxBytes));
    file.read(reinterpret_cast<char*>(result.bytes.data()), std::streamsize(result.bytes.size()));
    if (!file)
        return result;
    result.status = FileBytes::Status::Read;
    return result;
}
