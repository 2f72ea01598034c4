#include "platform/files/file_text.h"

#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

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

// Temporary files are named "." + name + ".tmp" + the writer's process id +
// "-" + an attempt number. The writer of one is gone when no process has its
// id; one left by a writer that was killed is removed by the next save.
std::string temporaryPrefix(const std::string& name) { return "." + name + ".tmp"; }

bool allDigits(std::string_view text)
{
    return !text.empty() && text.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's process id in a name of ours, or 0 for any other name.
pid_t writerOf(std::string_view entry, const std::string& prefix)
{
    if (!entry.starts_with(prefix))
        return 0;
    entry.remove_prefix(prefix.size());
    size_t dash = entry.find('-');
    if (dash == std::string_view::npos || dash > 9 || !allDigits(entry.substr(0, dash))
        || !allDigits(entry.substr(dash + 1)))
        return 0;
    return pid_t(std::stol(std::string(entry.substr(0, dash))));
}

// Removes the temporary files that saves of this file left when their
// process was killed: only names of ours, only of processes that are gone.
void removeStaleTemporaries(const std::string& folder, const std::string& name)
{
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir)
        return;
    const std::string prefix = temporaryPrefix(name);
    while (dirent* entry = ::readdir(dir)) {
        pid_t writer = writerOf(entry->d_name, prefix);
        if (writer <= 0 || writer == ::getpid())
            continue;
        if (::kill(writer, 0) == 0 || errno != ESRCH)
            continue; // the writer may still be at work
        struct stat info;
        std::string path = folder + entry->d_name;
        if (::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode))
            ::unlink(path.c_str());
    }
    ::closedir(dir);
}

// A temporary name in the same folder, so that the rename stays on one file
// system. O_EXCL makes a name left behind by another process a retry.
int createTemporary(const std::string& folder, const std::string& name, std::string& tempPath)
{
    for (int attempt = 0; attempt < 100; ++attempt) {
        tempPath = folder + temporaryPrefix(name) + std::to_string(::getpid()) + "-" + std::to_string(attempt);
        int fd = ::open(tempPath.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    return -1;
}

void syncFolder(const std::string& folder)
{
    FileDescriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (fd.get() >= 0)
        ::fsync(fd.get()); // Only for durability; the rename has already happened.
}

bool writeTemporary(int fd, std::string_view text, const FileText& original)
{
    if (original.exists) {
        if (::fchmod(fd, mode_t(original.mode & 07777)) != 0)
            return false;
        // Only a privileged writer can hand the file back to another owner.
        // Anyone else who may write the file ends up owning the new one, as
        // with any program that saves by renaming, so a refusal is no error.
        bool ownerKept = ::fchown(fd, uid_t(original.owner), gid_t(original.group)) == 0;
        (void)ownerKept;
    }
    return writeAll(fd, text) && ::fsync(fd) == 0;
}

// Overwrites the regular file at `path` from its first byte and cuts it to
// the new length. Not atomic: a failure half way puts `previous` back.
bool overwriteInPlace(const std::string& path, std::string_view text, std::string_view previous)
{
    FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    struct stat info;
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    auto writeWhole = [&](std::string_view bytes) {
        return ::lseek(fd.get(), 0, SEEK_SET) == 0 && writeAll(fd.get(), bytes)
            && ::ftruncate(fd.get(), off_t(bytes.size())) == 0 && ::fsync(fd.get()) == 0;
    };
    if (writeWhole(text))
        return fd.close();
    bool restored = writeWhole(previous);
    (void)restored; // Nothing more can be done; the write is reported as failed.
    return false;
}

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

    removeStaleTemporaries(folder, name);
    std::string tempPath;
    FileDescriptor fd(createTemporary(folder, name, tempPath));
    if (fd.get() < 0) {
        // A folder the user may not write can still hold a settings file the
        // user may write; that file is then rewritten where it stands.
        return original.exists && overwriteInPlace(path, text, original.text);
    }
    bool written = writeTemporary(fd.get(), text, original);
    if (!fd.close() || !written || ::rename(tempPath.c_str(), path.c_str()) != 0) {
        ::unlink(tempPath.c_str());
        return false;
    }
    syncFolder(folder);
    return true;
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
