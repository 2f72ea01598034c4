/*
 * Answers the two terminal requests with text. "--help" joins three parts in order: the roles'
 * usage, the hosted role's options from HostedOptionsUsage, and the part on files and exit status.
 * "--version" gives the program's name and the version on one line. Every other first argument
 * gives nothing, so the caller goes on to choose a role.
 */
#include "startup/cmdline/terminal_answers.h"

#include "startup/cmdline/hosted_options.h"

namespace {

// Ends with the heading line of the hosted options, newline included, because TerminalAnswer
// appends HostedOptionsUsage's text directly after it.
constexpr const char* Roles = "Usage: lumero32 [/s | -s]          the screen saver, full screen\n"
                              "       lumero32 /c | -c            the settings dialog\n"
                              "       lumero32 /p ID | -p ID      a preview inside the X window ID\n"
                              "       lumero32 /a                 answers a password request\n"
                              "       lumero32 --root [OPTION]...\n"
                              "       lumero32 --window-id ID [OPTION]...\n"
                              "                                   hosted by a screen-saver daemon in its window\n"
                              "                                   (XSCREENSAVER_WINDOW, or the window ID)\n"
                              "       lumero32 --idle [--after SECONDS] [--enable | --disable]\n"
                              "                                   starts the saver after the user is idle, or\n"
                              "                                   turns that on or off with the session\n"
                              "       lumero32 --add-to-xscreensaver [--select]\n"
                              "                                   puts lumero32 first in ~/.xscreensaver's list\n"
                              "                                   (--select: runs it alone), made where missing\n"
                              "       lumero32 --remove-from-xscreensaver\n"
                              "                                   takes it out of that list again\n"
                              "       lumero32 --help | --version\n"
                              "\n"
                              "The first argument is compared exactly; any other starts the saver.\n"
                              "\n"
                              "Options of the hosted role, each in place of the settings file's value for\n"
                              "this run:\n";

// Its leading newline leaves a blank line between the options list before it and the Files
// heading.
constexpr const char* FilesAndExit = "\n"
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

} // namespace

// Both tests compare the whole argument exactly, so "-help", "--HELP" or "--help=x" give nothing.
// The version is inserted as given: "1.2" gives "lumero32 1.2" and a newline.
std::optional<std::string> TerminalAnswer(std::string_view firstArgument, std::string_view version)
{
    // The help text is put together anew on each call from its three parts.
    if (firstArgument == "--help")
        return std::string(Roles) + HostedOptionsUsage() + FilesAndExit;
    if (firstArgument == "--version")
        return "lumero32 " + std::string(version) + "\n";
    return std::nullopt;
}
