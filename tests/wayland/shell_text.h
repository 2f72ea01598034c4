#pragma once

// Text helpers of the compositor fixtures, which drive their compositor
// through sh and read its logs.

#include <fstream>
#include <sstream>
#include <string>

// `text` as one word for sh.
inline std::string ShellWord(const std::string& text)
{
    std::string word = "'";
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

// A file's whole text; empty when it cannot be read.
inline std::string FileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The last lines of a log, for a message.
inline std::string LastLines(const std::string& text, size_t lines)
{
    size_t at = text.size();
    while (lines-- > 0 && at > 0)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}
