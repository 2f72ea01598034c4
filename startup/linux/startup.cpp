#include "startup/linux/startup.h"

#include "startup/idle/idle_request.h"
#include "startup/linux/idle_role.h"

#include "platform/error.h"
#include "platform/files/program_file.h"
#include "platform/ui/application.h"
#include "platform/ui/native_windows.h"
#include "platform/ui/saver_window.h"
#include "platform/ui/termination_signals.h"
#include "saver/Desktop.h"
#include "settings/settings.h"
#include "startup/cmdline/command_line.h"
#include "startup/cmdline/hosted_options.h"
#include "startup/cmdline/hosted_role.h"
#include "startup/cmdline/runtime_folder.h"
#include "startup/cmdline/start_texts.h"
#include "startup/cmdline/terminal_answers.h"
#include "startup/linux/xscreensaver_command.h"
#include "startup/roles.h"
#include "startup/unhandled_error.h"

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <langinfo.h>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string defaultTitle(const std::string& programPath)
{
    return DefaultApplicationTitle(programPath.substr(programPath.find_last_of('/') + 1));
}

// Texts, paths and window titles are UTF-8 throughout. Under the C locale the
// toolkit would write window titles as Latin-1 text that other programs then
// misread, so a process started without a UTF-8 locale takes C.UTF-8 for its
// characters.
void useUtf8Characters()
{
    std::setlocale(LC_CTYPE, "");
    if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        setenv("LC_CTYPE", "C.UTF-8", 1);
    std::setlocale(LC_CTYPE, "C");
}

// Hosted by a screen-saver daemon: the daemon decides when the saver runs, so
// there is no running-saver check, and it owns the input.
int runHosted(platform::Application& app, const std::string& windowText, const SettingsOverrides& overrides)
{
    // A daemon may end the saver at any moment, even while it starts.
    platform::InstallTerminationSignals([] { platform::Application::terminateNow(); });
    std::optional<uint32_t> host = ParseWindowId(windowText);
    if (!host)
        throw PlatformError(NotAnIntegerMessage(windowText));
    TDesktopWindow window(SettingsPath(), { platform::SaverWindowPlace::Kind::Hosted, *host }, overrides);
    return RunWithoutStopInputs(app, window);
}

// The hosted role comes first: a daemon's window id in the environment or on
// the command line. Every other role is the same on every platform.
int dispatch(platform::Application& app, const std::string& commandLine, const HostedOptions& hosted)
{
    if (auto hostText = HostWindowText(commandLine, std::getenv("XSCREENSAVER_WINDOW")))
        return runHosted(app, *hostText, hosted.overrides);
    return RunRole(app, commandLine, LaunchForms::Exact);
}

// A daemon that starts savers without the session's runtime folder (MATE's
// screen saver) would leave the sound server unfound: the folder the session
// would have given, when it is the user's own.
void useSessionRuntimeFolder()
{
    RuntimeFolderFacts facts;
    struct stat info;
    if (::stat(SessionRuntimeFolder(::getuid()).c_str(), &info) == 0) {
        facts.isFolder = S_ISDIR(info.st_mode);
        facts.owner = info.st_uid;
        facts.permissions = info.st_mode & 07777;
    }
    if (auto folder = RuntimeFolderToSet(std::getenv("XDG_RUNTIME_DIR"), ::getuid(), facts))
        setenv("XDG_RUNTIME_DIR", folder->c_str(), 1);
}

} // namespace

int RunLumero(int argc, char** argv)
{
    std::string commandLine = ProgramCommandLine().value_or(ProcessCommandLine(argc, argv));
    if (auto answer = TerminalAnswer(CommandLineArgument(commandLine, 1), LUMERO_VERSION)) {
        std::fputs(answer->c_str(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    // The idle launcher opens no window: it starts the saver as a program of
    // its own.
    if (CommandLineArgument(commandLine, 1) == IdleRoleArgument)
        return RunIdleRole(commandLine);
    if (std::optional<int> status = RunXscreensaverCommand(commandLine))
        return *status;
    // A daemon's options are checked before anything shows: a wrong one is
    // the daemon's configuration, said on stderr, which the daemon logs.
    HostedOptions hosted = ParseHostedOptions(commandLine);
    if (HostWindowText(commandLine, std::getenv("XSCREENSAVER_WINDOW")) && !hosted.error.empty()) {
        std::fprintf(stderr, "lumero32: %s (lumero32 --help lists the options)\n", hosted.error.c_str());
        return 1;
    }
    useUtf8Characters();
    useSessionRuntimeFolder();
    // The window system is chosen here (a Wayland compositor with
    // layer-shell or xdg-shell, else X11), and with it the toolkit's
    // platform for the widget library's boxes.
    if (!platform::DisplayAvailable()) {
        const char* x11 = std::getenv("DISPLAY");
        const char* wayland = std::getenv("WAYLAND_DISPLAY");
        std::fprintf(stderr,
            "lumero32: cannot open a display: no Wayland compositor%s%s and no X display%s%s. "
            "Start it inside a Wayland or an X session.\n",
            wayland ? " on " : " (WAYLAND_DISPLAY is not set)", wayland ? wayland : "",
            x11 ? " " : " (DISPLAY is not set)", x11 ? x11 : "");
        return 1;
    }

    platform::Application app(argc, argv);
    // The title follows the program file, whatever name it was started by.
    app.setTitle(defaultTitle(ProgramFilePath().value_or(argc > 0 ? argv[0] : "lumero32")));
    // Nothing is left to end in order once an error escaped: a signal while
    // the report shows ends the process, as a daemon that ends a failed saver
    // expects.
    return RunReportingUnhandledErrors(
        [&] { return dispatch(app, commandLine, hosted); }, [] { platform::RestoreTerminationSignals(); });
}
