#include "startup/cmdline/terminal_answers.h"

#include "startup/cmdline/hosted_options.h"

namespace {

std::string usage(std::string_view program)
{
    std::string p(program);
    return "Usage: " + p + " [/s | -s]          the screen saver, full screen\n"
        "       " + p + " /c | -c            the settings dialog\n"
        "       " + p + " /p ID | -p ID      a preview inside the X window ID\n"
        "       " + p + " /a                 answers a password request\n"
        "       " + p + " --root [OPTION]...\n"
        "       " + p + " --window-id ID [OPTION]...\n"
        "                                    hosted by a screen-saver daemon in its window\n"
        "                                    (XSCREENSAVER_WINDOW, or the window ID)\n"
        "       " + p + " --help | --version\n"
        "\n"
        "The first argument is compared exactly; any other starts the saver.\n"
        "\n"
        "Options of the hosted role, each in place of the settings file's value for\n"
        "this run:\n"
        + HostedOptionsUsage
        + "\n"
          "Files:\n"
          "  <program>.INI beside the program file, where that folder is the user's own\n"
          "  or the file is there and writable; otherwise\n"
          "  $XDG_CONFIG_HOME/lumero32/<program>.INI (~/.config/lumero32/<program>.INI).\n"
          "  Tada.wav beside the program file: the default meeting sound.\n"
          "\n"
          "Exit status: 0 for every orderly end; 1 after an error (no X display, a\n"
          "window ID that is no number or names no window, an unknown option).\n"
          "\n"
          "See lumero32(1).\n";
}

} // namespace

std::optional<std::string> TerminalAnswer(std::string_view firstArgument, std::string_view program,
    std::string_view version)
{
    if (firstArgument == "--help")
        return usage(program);
    if (firstArgument == "--version")
        return std::string(program) + " " + std::string(version) + "\n";
    return std::nullopt;
}
