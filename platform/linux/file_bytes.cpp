#include "platform/files/file_bytes.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

FileReader::FileReader(const std::string& path)
{
    // O_NONBLOCK: opening a named pipe must not wait for a writer, nor a
    // device for its line; neither is a regular file, so both are refused.
    int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return;
    struct stat info;
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return;
    }
    m_handle = fd;
    m_size = uint64_t(info.st_size);
    m_open = true;
}

FileReader::~FileReader()
{
    if (m_open)
        ::close(int(m_handle));
}

std::optional<size_t> FileReader::read(uint8_t* into, size_t count)
{
    if (!m_open)
        return std::nullopt;
    for (;;) {
        ssize_t n = ::read(int(m_handle), into, count);
        if (n >= 0)
            return size_t(n);
        if (errno != EINTR)
            return std::nullopt;
    }
}

bool FileReader::skip(uint64_t count) { return m_open && ::lseek(int(m_handle), off_t(count), SEEK_CUR) >= 0; }
