#include "platform/files/file_text.h"

#include "platform/files/file_replacement.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

// Closes the descriptor when the scope ends, whichever way it ends.
class FileDescriptor {
public:
    explicit FileDescriptor(int fd)
        : m_fd(fd)
    {
    }
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return m_fd; }
    // Holds `fd` from now on, closing the descriptor held so far.
    void reset(int fd)
    {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }
    // Closes now, so that a failed close can be reported.
    bool close()
    {
        int fd = m_fd;
        m_fd = -1;
        return ::close(fd) == 0;
    }

private:
    int m_fd;
};

bool readAll(int fd, std::string& text)
{
    char buffer[65536];
    for (;;) {
        ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        if (text.size() + size_t(n) > MaxFileTextBytes)
            return false;
        text.append(buffer, size_t(n));
    }
}

bool writeAll(int fd, std::string_view text)
{
    while (!text.empty()) {
        ssize_t n = ::write(fd, text.data(), text.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        text.remove_prefix(size_t(n));
    }
    return true;
}

void syncFolder(const std::string& folder)
{
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get()); // Only for durability; the rename has already happened.
}

class PosixSteps final : public file_replacement::Steps {
public:
    PosixSteps(std::string folder, std::string name, const FileText& original)
        : m_folder(std::move(folder))
        , m_name(std::move(name))
        , m_original(original)
    {
    }

    // Only names of ours, only of processes that are gone.
    void removeStaleTemporaries() override
    {
        DIR* dir = ::opendir(m_folder.empty() ? "." : m_folder.c_str());
        if (!dir)
            return;
        while (dirent* entry = ::readdir(dir)) {
            const pid_t writer = pid_t(file_replacement::WriterOf<char>(entry->d_name, m_name));
            if (writer <= 0 || writer == ::getpid())
                continue;
            if (::kill(writer, 0) == 0 || errno != ESRCH)
                continue; // the writer may still be at work
            struct stat info;
            const std::string path = m_folder + entry->d_name;
            if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
                ::unlink(path.c_str());
        }
        ::closedir(dir);
    }

    // A temporary name in the same folder, so that the rename stays on one
    // file system. O_EXCL makes a name left behind by another process a retry.
    bool createTemporary() override
    {
        for (int attempt = 0; attempt < 100; ++attempt) {
            m_tempPath = m_folder + file_replacement::TemporaryName<char>(m_name, ::getpid(), attempt);
            m_temp.reset(::open(m_tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666));
            if (m_temp.get() >= 0 || errno != EEXIST)
                return m_temp.get() >= 0;
        }
        return false;
    }

    bool writeTemporary(std::string_view text) override
    {
        const int fd = m_temp.get();
        bool written = true;
        if (m_original.exists) {
            written = ::fchmod(fd, mode_t(m_original.mode & 07777)) == 0;
            // Only a privileged writer can hand the file back to another
            // owner. Anyone else who may write the file ends up owning the
            // new one, as with any program that saves by renaming, so a
            // refusal is no error.
            bool ownerKept = ::fchown(fd, uid_t(m_original.owner), gid_t(m_original.group)) == 0;
            (void)ownerKept;
        }
        written = written && writeAll(fd, text) && ::fsync(fd) == 0;
        return m_temp.close() && written;
    }

    bool putTemporaryInPlace() override
    {
        if (::rename(m_tempPath.c_str(), (m_folder + m_name).c_str()) != 0)
            return false;
        syncFolder(m_folder);
        return true;
    }

    void removeTemporary() override { ::unlink(m_tempPath.c_str()); }

    bool openTarget() override
    {
        m_target.reset(::open((m_folder + m_name).c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
        struct stat info;
        return m_target.get() >= 0 && ::fstat(m_target.get(), &info) == 0 && S_ISREG(info.st_mode);
    }

    bool overwriteTarget(std::string_view bytes) override
    {
        const int fd = m_target.get();
        return ::lseek(fd, 0, SEEK_SET) == 0 && writeAll(fd, bytes) && ::ftruncate(fd, off_t(bytes.size())) == 0
            && ::fsync(fd) == 0;
    }

    bool closeTarget() override { return m_target.close(); }

private:
    std::string m_folder;
    std::string m_name;
    const FileText& m_original;
    std::string m_tempPath;
    FileDescriptor m_temp { -1 };
    FileDescriptor m_target { -1 };
};

} // namespace

std::optional<FileText> LoadFileText(const std::string& path)
{
    // O_NONBLOCK keeps a named pipe from blocking the open; it is refused
    // below as not a regular file.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.get() < 0) {
        if (errno == ENOENT)
            return FileText {};
        return std::nullopt;
    }
    struct stat info;
    if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || size_t(info.st_size) > MaxFileTextBytes)
        return std::nullopt;
    FileText file;
    file.exists = true;
    file.mode = uint32_t(info.st_mode);
    file.owner = uint32_t(info.st_uid);
    file.group = uint32_t(info.st_gid);
    file.text.reserve(size_t(info.st_size));
    if (!readAll(fd.get(), file.text))
        return std::nullopt;
    return file;
}

bool ReplaceFileText(const std::string& path, std::string_view text, const FileText& original)
{
    size_t slash = path.rfind('/');
    std::string folder = slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
    std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    if (name.empty())
        return false;
    PosixSteps steps(std::move(folder), std::move(name), original);
    return file_replacement::ReplaceByTemporary(steps, text, original);
}

std::optional<std::string> WriteTargetOf(const std::string& path)
{
    struct stat info;
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
        return path;
    char resolved[PATH_MAX];
    if (::realpath(path.c_str(), resolved) != nullptr)
        return std::string(resolved);
    // A link to a file that does not exist yet (settings kept elsewhere, a
    // file removed by hand): the save creates the file where the link leads,
    // link after link, when that file's folder exists.
    std::string at = path;
    for (int hop = 0; hop < 40; ++hop) {
        char target[PATH_MAX];
        const ssize_t length = ::readlink(at.c_str(), target, sizeof target - 1);
        if (length <= 0)
            return std::nullopt;
        std::string next(target, size_t(length));
        if (next.front() != '/' && at.rfind('/') != std::string::npos)
            next = at.substr(0, at.rfind('/') + 1) + next;
        const bool exists = ::lstat(next.c_str(), &info) == 0;
        if (exists && S_ISLNK(info.st_mode)) {
            at = next;
            continue;
        }
        if (exists || errno != ENOENT)
            return std::nullopt;
        const std::string folder = next.rfind('/') == std::string::npos ? "." : next.substr(0, next.rfind('/') + 1);
        if (::stat(folder.c_str(), &info) != 0 || !S_ISDIR(info.st_mode))
            return std::nullopt;
        return next;
    }
    return std::nullopt; // a loop of links
}

bool FileTooLargeForText(const std::string& path)
{
    struct stat info;
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode) && size_t(info.st_size) > MaxFileTextBytes;
}

bool FileIsWritable(const std::string& path) { return ::access(path.c_str(), W_OK) == 0; }
