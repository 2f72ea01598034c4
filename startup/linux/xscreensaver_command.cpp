/*
 * Edits the user's xscreensaver list from the command line. RunXscreensaverCommand cuts the text
 * into arguments and returns no exit code unless index 1 is one of the two commands. It then
 * checks the options after the command and finds ~/.xscreensaver from the home folder and
 * WriteTargetOf. It loads the file, hands its text to the list editing functions (with the
 * daemon's defaults for an add), writes the result back only when it changed, and reports on
 * stdout. Each failure goes through fail, which prints one stderr line and yields exit code 1.
 */
#include "startup/linux/xscreensaver_command.h"

#include "platform/files/file_text.h"
#include "startup/cmdline/command_line.h"
#include "startup/cmdline/xscreensaver_list.h"

#include <cstdio>
#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

namespace {

// Both names are compared whole, so a prefix or another spelling is not one of these commands and
// yields no exit code.
constexpr const char* AddCommand = "--add-to-xscreensaver";
constexpr const char* RemoveCommand = "--remove-from-xscreensaver";

// Where xscreensaver keeps the user's file: in the home folder that HOME
// names, else the one of the user's account.
std::optional<std::string> homeFolder()
{
    // An empty HOME counts as unset and falls through to the account entry of the real user id.
    if (const char* home = std::getenv("HOME"); home && *home)
        return std::string(home);
    if (const passwd* account = ::getpwuid(::getuid()); account && account->pw_dir && *account->pw_dir)
        return std::string(account->pw_dir);
    return std::nullopt;
}

// xscreensaver's own settings, whose list of programs a user without a file
// of their own sees (Debian's place first, then that of other systems).
std::string daemonDefaults()
{
    // The first of the two that exists wins; when neither does, the returned text is passed on to
    // AddToXscreensaverList as it is.
    for (const char* path : { "/etc/X11/app-defaults/XScreenSaver", "/usr/share/X11/app-defaults/XScreenSaver" }) {
        if (const std::optional<FileText> file = LoadFileText(path); file && file->exists)
            return file->text;
    }
    return {};
}

// The returned 1 is the exit code that the caller passes on.
int fail(const std::string& message)
{
    std::fprintf(stderr, "lumero32: %s\n", message.c_str());
    return 1;
}

} // namespace

std::optional<int> RunXscreensaverCommand(const std::string& commandLine)
{
    const std::vector<std::string> arguments = CommandLineArguments(commandLine);
    // Fewer than two arguments, or any other word at index 1, means the command line is not for
    // this function.
    if (arguments.size() < 2 || (arguments[1] != AddCommand && arguments[1] != RemoveCommand))
        return std::nullopt;
    const bool add = arguments[1] == AddCommand;
    bool select = false;
    // Each further argument must be --select, and only after the add command; for example,
    // '--remove-from-xscreensaver --select' fails here, before the home folder is looked at.
    for (size_t i = 2; i < arguments.size(); ++i) {
        if (add && arguments[i] == "--select")
            select = true;
        else
            return fail(
                "unknown option '" + arguments[i] + "' after " + arguments[1] + " (lumero32 --help lists them)");
    }

    const std::optional<std::string> home = homeFolder();
    if (!home)
        return fail("no home folder (HOME is not set), so no ~/.xscreensaver; nothing changed");
    const std::string path = *home + "/.xscreensaver";
    // The file is read and later replaced at the path WriteTargetOf returns, not at path itself;
    // no answer is treated like an unreadable file.
    const std::optional<std::string> target = WriteTargetOf(path);
    const std::optional<FileText> old = target ? LoadFileText(*target) : std::nullopt;
    // A FileText whose exists is false stands for a missing file, which the add command creates;
    // only no value at all ends here.
    if (!old)
        return fail(path + " cannot be read as a file; nothing changed");

    // An add passes no old text for a missing file, so the list starts from the daemon's defaults;
    // a remove gets old->text either way.
    const XscreensaverListChange change = add
        ? AddToXscreensaverList(old->exists ? std::optional(old->text) : std::nullopt, daemonDefaults(), select)
        : RemoveFromXscreensaverList(old->text);
    if (!change.error.empty())
        return fail(path + ": " + change.error + "; nothing changed");
    // Nothing is written when the change leaves the text as it was; the old FileText goes to
    // ReplaceFileText as well.
    if (change.changed && !ReplaceFileText(*target, change.text, *old))
        return fail(path + " cannot be written; nothing changed");
    // 'made the file; ' appears only when the file did not exist and was written.
    std::printf("lumero32: %s: %s%s\n", path.c_str(), old->exists || !change.changed ? "" : "made the file; ",
        change.summary.c_str());
    // Without --select the program is only added to the list, so a hint tells the user how to make
    // it the one saver.
    if (add && !select)
        std::printf(
            "lumero32: to run it alone, choose \"Only One Screen Saver\" and Lumero32 in xscreensaver-settings, "
            "or run lumero32 %s --select\n",
            AddCommand);
    // A failed flush of stdout turns a finished edit into exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}
