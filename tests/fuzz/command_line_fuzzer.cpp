// Cuts arbitrary command lines. Quote characters never reach an argument, and
// a line without quotes splits exactly at the characters of code 0 to 32.

#include "startup/cmdline/command_line.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

// Reference split: it stops at the first NUL and treats every character of code 0 to 32 as a
// separator, so a run of them yields no empty word; "a\t b" gives {"a", "b"}.
std::vector<std::string> splitWithoutQuotes(std::string_view line)
{
    line = line.substr(0, line.find('\0'));
    std::vector<std::string> words;
    std::string word;
    for (char c : line) {
        if (static_cast<unsigned char>(c) <= 32) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += c;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view line(reinterpret_cast<const char*>(data), size);
    // Only quotes before the first NUL count, the same stretch of the line that the reference
    // split reads.
    bool hasQuote = line.substr(0, line.find('\0')).find('"') != std::string_view::npos;
    std::vector<std::string> words = hasQuote ? std::vector<std::string>() : splitWithoutQuotes(line);
    // Indices past the last word must give an empty argument.
    for (int index = 0; index < 6; ++index) {
        std::string argument = CommandLineArgument(line, index);
        if (argument.find('"') != std::string::npos || argument.find('\0') != std::string::npos)
            std::abort();
        if (!hasQuote && argument != (size_t(index) < words.size() ? words[size_t(index)] : std::string()))
            std::abort();
        // The role is read only so that it runs on every argument 1; its result is not checked.
        if (index == 1)
            (void)RoleFromArgument(argument);
    }
    return 0;
}
