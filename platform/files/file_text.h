#pragma once

// Whole-file reads and atomic replacement, for small text files such as the
// settings file. Only regular files are read or replaced: a directory, a pipe
// or a device is treated as a file that cannot be used. Paths are UTF-8.
// One implementation per platform: platform/linux, platform/win32.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Larger files are refused rather than loaded whole.
inline constexpr size_t MaxFileTextBytes = size_t(64) << 20;

struct FileText {
    bool exists = false; // false: there is no file (text is empty)
    std::string text;
    // What a replacement carries over from this file: the permission bits
    // and the owner on POSIX systems, the file attributes (hidden, system,
    // archive) on Windows, where owner and group stay 0.
    uint32_t mode = 0;
    uint32_t owner = 0;
    uint32_t group = 0;
};

// The file's bytes, or an empty FileText when no file exists at the path.
// Nothing when a file exists but cannot be read as a regular file within
// MaxFileTextBytes.
std::optional<FileText> LoadFileText(const std::string& path);

// Writes `text` to a new file beside `path`, flushes it to disk and puts it in
// place of `path`, so that readers see either the old or the new file whole.
// The new file keeps `original`'s permissions and, where allowed, its owner;
// with no original it gets the usual permissions for a new file. On failure
// the file at `path` is untouched and no temporary file is left.
// Where no file can be created beside an existing original (a folder the user
// may not write), the original is overwritten in place and synced instead;
// should that fail half way, its old text is written back.
[[nodiscard]] bool ReplaceFileText(const std::string& path, std::string_view text, const FileText& original);

// The path a write must replace: a symbolic link is followed to its file so
// that the link survives, also to a file that does not exist yet when its
// folder does. Nothing for a link whose target's folder is missing, or for a
// loop of links.
std::optional<std::string> WriteTargetOf(const std::string& path);

// Whether the file at `path` is larger than MaxFileTextBytes: it reads as no
// file, and is never rewritten.
bool FileTooLargeForText(const std::string& path);

// Whether the user may change the existing file at `path`. Replacing a file
// needs only its folder to be writable, so a file made read-only is checked
// for here.
bool FileIsWritable(const std::string& path);
