#include "startup/cmdline/command_line.h"

#include <array>
#include <utility>

namespace {

// Tested in this order; the first exact match wins.
constexpr std::array<std::pair<std::string_view, SaverMode>, 7> RoleLiterals = { {
    { "/c", SaverMode::Configure },
    { "-c", SaverMode::Configure },
    { "/s", SaverMode::Saver },
    { "-s", SaverMode::Saver },
    { "/p", SaverMode::Preview },
    { "-p", SaverMode::Preview },
    { "/a", SaverMode::Password },
} };

bool isSeparator(char c) { return static_cast<unsigned char>(c) <= 32; }

// Skips blanks and control characters, and every "" pair standing where an
// argument would begin. Returns the position of the argument's first character.
size_t skipToArgument(std::string_view line, size_t pos)
{
    for (;;) {
        while (pos < line.size() && isSeparator(line[pos]))
            ++pos;
        if (pos + 1 < line.size() && line[pos] == '"' && line[pos + 1] == '"')
            pos += 2;
        else
            return pos;
    }
}

// Reads one argument from `pos`, leaving `pos` just past it.
std::string takeArgument(std::string_view line, size_t& pos)
{
    std::string argument;
    bool quoted = false;
    for (; pos < line.size(); ++pos) {
        char c = line[pos];
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && isSeparator(c))
            break;
        else
            argument += c;
    }
    return argument;
}

// An argument that is empty or holds a separator is put in double quotes, so
// that cutting the joined line gives it back whole: a program folder such as
// "~/my savers" stays argument 0, and "/p" "12 " still reaches the preview as
// "12 ". Other arguments are taken as they stand, quotes included.
std::string quotedForCutting(std::string_view argument)
{
    bool needsQuotes = argument.empty();
    for (char c : argument)
        needsQuotes = needsQuotes || isSeparator(c);
    if (!needsQuotes)
        return std::string(argument);
    return '"' + std::string(argument) + '"';
}

} // namespace

std::string ProcessCommandLine(int argc, char** argv)
{
    std::string line;
    for (int i = 0; i < argc; ++i) {
        if (i > 0)
            line += ' ';
        line += quotedForCutting(argv[i]);
    }
    return line;
}

std::string CommandLineArgument(std::string_view commandLine, int index)
{
    // A C command line ends at its first NUL.
    commandLine = commandLine.substr(0, commandLine.find('\0'));
    size_t pos = 0;
    std::string argument;
    for (int i = 0; i <= index; ++i) {
        pos = skipToArgument(commandLine, pos);
        argument = takeArgument(commandLine, pos);
    }
    return argument;
}

std::vector<std::string> CommandLineArguments(std::string_view commandLine)
{
    commandLine = commandLine.substr(0, commandLine.find('\0'));
    std::vector<std::string> arguments;
    size_t pos = skipToArgument(commandLine, 0);
    // Argument 0 is there even when empty, as CommandLineArgument gives it.
    arguments.push_back(takeArgument(commandLine, pos));
    for (pos = skipToArgument(commandLine, pos); pos < commandLine.size(); pos = skipToArgument(commandLine, pos))
        arguments.push_back(takeArgument(commandLine, pos));
    return arguments;
}

SaverMode RoleFromArgument(std::string_view firstArgument)
{
    for (const auto& [literal, mode] : RoleLiterals) {
        if (firstArgument == literal)
            return mode;
    }
    return SaverMode::Saver;
}
