#include "startup/cmdline/hosted_role.h"

#include "startup/cmdline/command_line.h"

#include <charconv>

namespace {

bool isWindowIdOption(std::string_view argument) { return argument == "--window-id" || argument == "-window-id"; }

} // namespace

std::optional<std::string> HostWindowText(std::string_view commandLine, const char* xscreensaverWindow)
{
    std::string first = CommandLineArgument(commandLine, 1);
    if (isWindowIdOption(first))
        return CommandLineArgument(commandLine, 2);
    if (first == "--root" || first == "-root") {
        // xscreensaver's settings program runs its preview pane's saver as
        // the programs: line followed by "--window-id ID".
        for (int i = 2;; ++i) {
            std::string argument = CommandLineArgument(commandLine, i);
            if (argument.empty())
                break;
            if (isWindowIdOption(argument))
                return CommandLineArgument(commandLine, i + 1);
        }
    }
    bool daemonWindow = xscreensaverWindow && *xscreensaverWindow;
    if (daemonWindow && (first.empty() || first == "--root" || first == "-root"))
        return std::string(xscreensaverWindow);
    return std::nullopt;
}

std::optional<uint32_t> ParseWindowId(std::string_view text)
{
    int base = 10;
    if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        text.remove_prefix(2);
        base = 16;
    }
    if (text.empty() || text[0] == '+' || text[0] == '-')
        return std::nullopt;
    uint32_t id = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), id, base);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return id;
}
