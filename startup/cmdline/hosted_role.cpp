/*
 * Finds the host window's text on a daemon's command line and reads a window id from such text.
 * The window comes from "--window-id ID" as the first argument, from the same pair anywhere after
 * "--root", or else from the given daemon window text, but only when there are no arguments or
 * "--root" comes first.
 */
#include "startup/cmdline/hosted_role.h"

#include "startup/cmdline/command_line.h"

#include <charconv>
#include <vector>

namespace {

bool isWindowIdOption(std::string_view argument) { return argument == "--window-id" || argument == "-window-id"; }

} // namespace

std::optional<std::string> HostWindowText(std::string_view commandLine, const char* xscreensaverWindow)
{
    // Cut once: a daemon may pass any number of options.
    const std::vector<std::string> arguments = CommandLineArguments(commandLine);
    auto argumentAt = [&](size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    const std::string first = argumentAt(1);
    if (isWindowIdOption(first))
        return argumentAt(2);
    if (first == "--root" || first == "-root") {
        // xscreensaver's settings program runs its preview pane's saver as
        // the programs: line followed by "--window-id ID".
        for (size_t i = 2; !argumentAt(i).empty(); ++i) {
            if (isWindowIdOption(arguments[i]))
                return argumentAt(i + 1);
        }
    }
    // A null or empty daemon text counts as no window.
    bool daemonWindow = xscreensaverWindow && *xscreensaverWindow;
    if (daemonWindow && (first.empty() || first == "--root" || first == "-root"))
        return std::string(xscreensaverWindow);
    return std::nullopt;
}

std::optional<uint32_t> ParseWindowId(std::string_view text)
{
    int base = 10;
    // A bare "0x" keeps base 10, fails at the "x" and gives nothing. The prefix is stripped
    // because from_chars in base 16 reads no "0x"; "0x1F" gives 31. Any sign is refused, and
    // "4294967296" overflows and gives nothing.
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
