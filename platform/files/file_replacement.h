#pragma once

// How ReplaceFileText saves on every platform: a temporary file beside the
// target put in its place, else the target overwritten where it stands with
// its old text written back should that fail. The order of the steps and
// what a failure at each one leaves behind are the same everywhere, so they
// live here; each platform gives the steps its own calls.

#include "platform/files/file_text.h"

#include <string>
#include <string_view>

namespace file_replacement {

// Temporary files are named "." + name + ".tmp" + the writer's process id +
// "-" + an attempt number. A name of that form whose writer is gone was left
// by a killed save, and the next save of the file removes it. Char is char
// or wchar_t, as the platform's file names are.
template <typename Char> std::basic_string<Char> TemporaryPrefix(std::basic_string_view<Char> name)
{
    // Appended in turn: GCC 12 at -O3 reports a false -Wrestrict overlap for
    // a literal added in front of a string.
    constexpr Char Tmp[] = { '.', 't', 'm', 'p', 0 };
    std::basic_string<Char> prefix(1, Char('.'));
    prefix.append(name);
    prefix.append(Tmp);
    return prefix;
}

template <typename Char>
std::basic_string<Char> TemporaryName(std::basic_string_view<Char> name, unsigned long writer, int attempt)
{
    std::basic_string<Char> result = TemporaryPrefix(name);
    for (char c : std::to_string(writer) + "-" + std::to_string(attempt))
        result += Char(c);
    return result;
}

// The writer's process id in a temporary name of ours for the file `name`,
// or 0 for any other name.
template <typename Char> unsigned long WriterOf(std::basic_string_view<Char> entry, std::basic_string_view<Char> name)
{
    const std::basic_string<Char> prefix = TemporaryPrefix(name);
    if (entry.substr(0, prefix.size()) != prefix)
        return 0;
    entry.remove_prefix(prefix.size());
    const size_t dash = entry.find(Char('-'));
    if (dash == 0 || dash == std::basic_string_view<Char>::npos || dash > 9 || dash + 1 == entry.size())
        return 0;
    unsigned long writer = 0;
    for (size_t i = 0; i < entry.size(); ++i) {
        if (i == dash)
            continue;
        if (entry[i] < Char('0') || entry[i] > Char('9'))
            return 0;
        if (i < dash)
            writer = writer * 10 + static_cast<unsigned long>(entry[i] - Char('0'));
    }
    return writer;
}

// The system calls of one save of one file, which ReplaceByTemporary orders.
// A platform's steps know the target and the FileText it was read as.
class Steps {
public:
    // Removes the temporary files of this file that killed saves left.
    virtual void removeStaleTemporaries() = 0;
    // Creates a new temporary file beside the target; false when none can be
    // made there.
    virtual bool createTemporary() = 0;
    // Gives the temporary file what it keeps of the original (permissions,
    // owner or attributes), writes the whole text into it, flushes it to disk
    // and closes it.
    virtual bool writeTemporary(std::string_view text) = 0;
    // Puts the temporary file in the target's place in one step.
    virtual bool putTemporaryInPlace() = 0;
    virtual void removeTemporary() = 0;
    // Opens the existing target for writing where it stands; false when it
    // is not a regular file that can be written.
    virtual bool openTarget() = 0;
    // Writes `bytes` as the opened target's whole content and flushes it.
    virtual bool overwriteTarget(std::string_view bytes) = 0;
    virtual bool closeTarget() = 0;

protected:
    ~Steps() = default;
};

// Saves `text` in place of the file that `original` was read from. Either
// the whole new text ends up there or, on failure, the old file: a
// temporary file is removed again, and an overwrite that fails half way puts
// the old text back.
[[nodiscard]] bool ReplaceByTemporary(Steps& steps, std::string_view text, const FileText& original);

} // namespace file_replacement
