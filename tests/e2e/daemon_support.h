#pragma once

// The real xscreensaver daemon on the test display, run as an unprivileged
// user (it refuses to run programs as root) with a home folder of its own
// whose .xscreensaver lists one program.

#include "e2e_support.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A folder that the unprivileged user may read, holding `bin/` (owned by
// root, so not writable for that user), `home/` and `run/` (owned by the user).
class DaemonFolder {
public:
    DaemonFolder();
    ~DaemonFolder();
    const std::filesystem::path& root() const { return m_root.path(); }
    std::filesystem::path home() const { return m_root / "home"; }
    std::filesystem::path bin() const { return m_root / "bin"; }
    // A shell command run as the unprivileged user, with home/ as HOME and
    // bin/ first on PATH.
    std::string asUser(const std::string& command) const;
    // The program and its default sound, copied from the build into bin/.
    std::filesystem::path installBuiltProgram() const;
    // The user's settings file, where a program that may not write beside
    // itself looks for it.
    void writeUserSettings(const std::string& iniText) const;

private:
    test_support::TempFolder m_root { "lumero-daemon" };
};

class XScreenSaverDaemon {
public:
    // Starts the daemon with `command` as its one program; waits until it answers.
    XScreenSaverDaemon(const DaemonFolder& folder, const std::string& command);
    // Starts the daemon on the user's ~/.xscreensaver as it stands, or on
    // xscreensaver's own settings where there is none.
    explicit XScreenSaverDaemon(const DaemonFolder& folder);
    ~XScreenSaverDaemon();
    bool ready() const { return m_ready; }
    // xscreensaver-command with this option, as the daemon's user.
    void command(const std::string& option) const;
    // The command line of the program that the daemon runs in its window
    // now; empty when none runs.
    std::string runningProgram() const;

private:
    void start();
    std::string userCommand(const std::string& command) const;
    const DaemonFolder& m_folder;
    std::unique_ptr<Process> m_daemon;
    bool m_ready = false;
};

// The id of the running process whose command line begins with `program`.
std::optional<int> ProcessOf(const std::filesystem::path& program);

// Waits until a process whose command line begins with `program` runs
// (`running` true) or none does; whether that happened in time.
bool WaitForProcess(const std::filesystem::path& program, bool running, int timeoutMs);

// The pixels of a screenshot: black, the test's root colour #336699, and
// everything else (the spots of a gradient or a picture).
struct Census {
    int black = 0;
    int root = 0;
    int other = 0;
};
Census CountColours(const Screenshot& shot);

struct TopLevelWindow {
    unsigned long id = 0;
    int pid = 0; // _NET_WM_PID, 0 when not set
    std::string windowClass;
};

// The mapped windows at the top level. xscreensaver marks its own window with
// the _NET_WM_PID of the program running in it.
std::vector<TopLevelWindow> MappedTopLevelWindows();

// Starts the daemon with `program --root` as its one program, activates it
// and checks, as a person would, that the program runs hosted in SCREEN mode:
// spots of the desktop in the daemon's black window, no window of its own at
// the top level; then deactivates it and checks that the program is gone
// within two seconds and the desktop is back. The settings must already stand
// in the user's configuration folder.
void ExpectHostedUnderTheDaemon(const DaemonFolder& folder, const std::filesystem::path& program);

} // namespace e2e
