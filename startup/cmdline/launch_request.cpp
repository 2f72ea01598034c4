#include "startup/cmdline/launch_request.h"

namespace {

char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

// The first argument as Windows' callers write it: a switch character, the
// letter in either case, then nothing or ":" and a window handle. Forms that
// none of them uses, or that name no role, are the saver, as in the exact
// table.
LaunchRequest windowsRequest(const std::string& first, const std::string& second)
{
    // Explorer's "Configure" runs the program with no argument at all.
    if (first.empty())
        return { SaverMode::Configure, {} };
    if (first.size() < 2 || (first[0] != '/' && first[0] != '-'))
        return {};
    const std::string_view rest = std::string_view(first).substr(2);
    if (!rest.empty() && rest.front() != ':')
        return {};
    const std::string window = rest.empty() ? second : std::string(rest.substr(1));
    switch (lowerAscii(first[1])) {
    case 'c':
        return { SaverMode::Configure, window };
    case 'p':
        return { SaverMode::Preview, window };
    case 'a':
        // Only "/a", as in the exact table; the window of a password change
        // is of no use to a saver without passwords.
        if (first[0] == '/')
            return { SaverMode::Password, {} };
        return {};
    default:
        return {};
    }
}

} // namespace

LaunchRequest LaunchRequestOf(std::string_view commandLine, LaunchForms forms)
{
    const std::string first = CommandLineArgument(commandLine, 1);
    if (forms == LaunchForms::Windows)
        return windowsRequest(first, CommandLineArgument(commandLine, 2));
    const SaverMode mode = RoleFromArgument(first);
    return { mode, mode == SaverMode::Preview ? CommandLineArgument(commandLine, 2) : std::string() };
}
