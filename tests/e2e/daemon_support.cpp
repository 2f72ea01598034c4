/*
 * Helpers for running the program under a real xscreensaver daemon as an unprivileged user.
 * DaemonFolder builds a temporary tree: a bin folder left to root, plus a home and a run folder
 * owned by that user. The program, and optionally its settings, must be put there before an
 * XScreenSaverDaemon is made. That daemon writes ~/.xscreensaver (or reuses it), starts
 * xscreensaver as the user and polls until it answers. The other functions look at processes,
 * windows and screenshots through shell pipelines.
 */
#include "daemon_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>

#include <csignal>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

    // The same id appears in AsNobody's setpriv options, so files given away with chown belong to
    // the user that the commands run as.
    constexpr uid_t Nobody = 65534;
    constexpr const char* AsNobody = "setpriv --reuid=65534 --regid=65534 --clear-groups";

    void ownedByNobody(const fs::path& path)
    {
        // chown needs privilege; the daemon tests skip themselves unless run as root.
        if (chown(path.c_str(), Nobody, Nobody) != 0)
            throw std::runtime_error("cannot give " + path.string() + " to the unprivileged user");
    }

    constexpr Rgb RootColour { 0x33, 0x66, 0x99 };
    constexpr Rgb Black { 0, 0, 0 };

} // namespace

Census CountColours(const Screenshot& shot)
{
    Census c;
    // Every pixel goes into exactly one count: black, the root colour that the tests set with
    // xsetroot, or other.
    for (int y = 0; y < shot.height(); ++y) {
        for (int x = 0; x < shot.width(); ++x) {
            Rgb p = shot.at(x, y);
            (p == Black ? c.black : p == RootColour ? c.root : c.other)++;
        }
    }
    return c;
}

DaemonFolder::DaemonFolder()
{
    // Opens the temporary root to others, so the unprivileged user can reach bin, home and run
    // below it.
    fs::permissions(m_root.path(),
        fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
            | fs::perms::others_exec);
    // bin stays owned by root, so the user cannot write beside the installed program.
    fs::create_directory(bin());
    fs::create_directories(home() / ".config");
    fs::create_directory(m_root / "run");
    ownedByNobody(home());
    ownedByNobody(home() / ".config");
    ownedByNobody(m_root / "run");
    // run becomes the daemon's XDG_RUNTIME_DIR in start(), owned by its user and closed to
    // everyone else.
    fs::permissions(m_root / "run", fs::perms::owner_all);
}

DaemonFolder::~DaemonFolder() = default;

std::string DaemonFolder::asUser(const std::string& command) const
{
    const char* path = std::getenv("PATH");
    // bin comes first on PATH, so a bare lumero32 finds the installed copy. When PATH is unset,
    // /usr/bin:/bin is used.
    return std::string(AsNobody) + " env HOME=" + home().string() + " PATH=" + bin().string() + ":"
        + (path ? path : "/usr/bin:/bin") + " " + command;
}

fs::path DaemonFolder::installBuiltProgram() const
{
    // With default options std::filesystem::copy_file fails when the target exists, so each folder
    // can be installed into once.
    fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32", bin() / "lumero32");
    fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "Tada.wav", bin() / "Tada.wav");
    fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32-widgets.so", bin() / "lumero32-widgets.so");
    return bin() / "lumero32";
}

void DaemonFolder::writeUserSettings(const std::string& iniText) const
{
    fs::path folder = home() / ".config" / "lumero32";
    fs::create_directories(folder);
    // Both the folder and the file are made by root, so they are handed to the user; the saver and
    // its dialog can then read and rewrite them.
    ownedByNobody(folder);
    std::ofstream(folder / "lumero32.INI") << iniText;
    ownedByNobody(folder / "lumero32.INI");
}

XScreenSaverDaemon::XScreenSaverDaemon(const DaemonFolder& folder, const std::string& command)
    : m_folder(folder)
{
    // mode one with selected 0 runs the only entry in programs. The written backslash-n closes
    // that entry. The long timeout keeps the daemon from blanking by itself during a test, and no
    // lock, fade or splash gets in the way.
    std::ofstream(folder.home() / ".xscreensaver") << "mode: one\n"
                                                      "selected: 0\n"
                                                      "timeout: 0:30:00\n"
                                                      "lock: False\n"
                                                      "fade: False\n"
                                                      "unfade: False\n"
                                                      "splash: False\n"
                                                      "programs: "
                                                   << command << " \\n\n";
    ownedByNobody(folder.home() / ".xscreensaver");
    start();
}

XScreenSaverDaemon::XScreenSaverDaemon(const DaemonFolder& folder)
    : m_folder(folder)
{
    start();
}

void XScreenSaverDaemon::start()
{
    const char* path = std::getenv("PATH");
    // setpriv drops to the user and clears supplementary groups. An empty XDG_CONFIG_HOME counts
    // as unset under the XDG rules, so configuration falls back to HOME/.config, where
    // writeUserSettings writes.
    m_daemon = std::make_unique<Process>("/usr/bin/setpriv",
        std::vector<std::string> { "--reuid=65534", "--regid=65534", "--clear-groups", "xscreensaver", "-no-splash" },
        std::vector<std::string> { "HOME=" + m_folder.home().string(),
            "XDG_RUNTIME_DIR=" + (m_folder.root() / "run").string(),
            "XDG_CONFIG_HOME=", "PATH=" + m_folder.bin().string() + ":" + (path ? path : "/usr/bin:/bin") });
    // The daemon is ready once xscreensaver-command -time exits with 0. Callers check ready()
    // before sending commands.
    m_ready
        = WaitUntil([&] { return std::system(userCommand("xscreensaver-command -time >/dev/null 2>&1").c_str()) == 0; },
            "the daemon answering");
}

// The daemon runs its programs from its graphics process, whose own helpers
// (xscreensaver-gl-visual) come and go beside them.
std::string XScreenSaverDaemon::runningProgram() const
{
    // Finds the daemon's xscreensaver-gfx child and prints the command line of each of its
    // children, with NULs turned to spaces. It then drops helpers named xscreensaver-* and keeps
    // the first line, or nothing.
    std::string line = Capture("for g in $(pgrep -P " + std::to_string(m_daemon->pid())
        + " -f '^xscreensaver-gfx'); do for h in $(pgrep -P $g); do tr '\\0' ' ' </proc/$h/cmdline; echo; done; done"
          " | grep -v '^xscreensaver-' | head -n1");
    // Strips the space left by the last NUL and the newline from echo: "lumero32\0--root\0"
    // becomes "lumero32 --root".
    while (!line.empty() && (line.back() == '\n' || line.back() == ' '))
        line.pop_back();
    return line;
}

XScreenSaverDaemon::~XScreenSaverDaemon()
{
    // -exit asks the daemon to quit; SIGTERM follows when the 3-second wait does not report an
    // exit.
    command("-exit");
    if (!m_daemon->waitForExit(3000))
        kill(m_daemon->pid(), SIGTERM);
}

std::string XScreenSaverDaemon::userCommand(const std::string& command) const
{
    // HOME must match the daemon's, so that xscreensaver-command reaches the daemon of that user.
    return std::string(AsNobody) + " env HOME=" + m_folder.home().string() + " " + command;
}

void XScreenSaverDaemon::command(const std::string& option) const
{
    Run(userCommand("xscreensaver-command " + option + " >/dev/null"));
}

std::optional<int> ProcessOf(const fs::path& program)
{
    // The anchored pattern matches only command lines that begin with the program's path.
    // std::stoi reads the first pid and ignores the trailing newline.
    std::string out = Capture("pgrep -f '^" + program.string() + "' | head -n1");
    if (out.empty())
        return std::nullopt;
    return std::stoi(out);
}

bool WaitForProcess(const fs::path& program, bool running, int timeoutMs)
{
    return WaitUntil([&] { return ProcessOf(program).has_value() == running; },
        program.string() + (running ? " running" : " gone"), std::chrono::milliseconds(timeoutMs));
}

std::vector<TopLevelWindow> MappedTopLevelWindows()
{
    // Lists each viewable top-level window as id, _NET_WM_PID (0 when absent) and the class part
    // of WM_CLASS ("-" when absent). Every line thus has three fields for the stream to read.
    std::string listing = Capture("for w in $(xwininfo -root -children | awk '/^ +0x/ {print $1}'); do "
                                  "xwininfo -id $w | grep -q IsViewable || continue; "
                                  "pid=$(xprop -id $w _NET_WM_PID | awk '/= / {print $NF}'); "
                                  "class=$(xprop -id $w WM_CLASS | awk -F'\"' '/= / {print $4}'); "
                                  "echo \"$w ${pid:-0} ${class:--}\"; done");
    std::vector<TopLevelWindow> windows;
    std::istringstream in(listing);
    std::string id, windowClass;
    int pid = 0;
    while (in >> id >> pid >> windowClass)
        windows.push_back({ std::stoul(id, nullptr, 16), pid, windowClass });
    return windows;
}

// Activation draws our spots into the daemon's window, and deactivation ends
// us at once. The settings come from the user's configuration folder, since
// the user may not write beside the program.
void ExpectHostedUnderTheDaemon(const DaemonFolder& folder, const std::filesystem::path& program)
{
    XScreenSaverDaemon daemon(folder, program.string() + " --root");
    ASSERT_TRUE(daemon.ready()) << "xscreensaver did not start";
    daemon.command("-activate");
    ASSERT_TRUE(WaitForProcess(program, true, 5000)) << "the daemon did not start the program";
    // The dereference is safe here, because the assertion above returns when no process was found.
    int pid = *ProcessOf(program);

    // SCREEN mode: each spot shows the desktop as it was before blanking,
    // inside the daemon's black window.
    Census census;
    EXPECT_TRUE(WaitUntil(
        [&] {
            census = CountColours(Screenshot::ofRoot());
            // The desktop must show through more than 2 * 7000 pixels, and black must cover over
            // half of the 1024x768 screen (393216 pixels).
            return census.root > 2 * 7000 && census.black > 1024 * 768 / 2;
        },
        "spots of the desktop in the daemon's black window"))
        << census.root << " pixels of the desktop, " << census.black << " black";
    // In SCREEN mode the spots show only the root colour, so any other colour fails.
    EXPECT_EQ(census.other, 0);
    std::string daemonWindow;
    for (const TopLevelWindow& w : MappedTopLevelWindows()) {
        // The window classed XScreenSaver that carries the program's pid counts as the daemon's
        // window. Any other top-level window with that pid fails.
        if (w.windowClass == "XScreenSaver" && w.pid == pid)
            daemonWindow = std::to_string(w.id);
        else
            EXPECT_NE(w.pid, pid) << "a window of ours at the top level, class " << w.windowClass;
    }
    ASSERT_FALSE(daemonWindow.empty()) << "no daemon window runs the program";
    // Expects a child named lumero32 that covers the whole 1024x768 screen at its origin.
    EXPECT_NE(Capture("xwininfo -children -id " + daemonWindow).find("\"lumero32\")  1024x768+0+0"), std::string::npos)
        << "our window is not a child of the daemon's filling it";

    auto before = std::chrono::steady_clock::now();
    daemon.command("-deactivate");
    // The daemon takes its time to unblank and signal us on a loaded machine
    // (up to seconds, seen once); how fast we end on its signal is tested with
    // the termination signals. A program that ignores the signal still fails.
    EXPECT_TRUE(WaitForProcess(program, false, 6000)) << "still running after deactivation";
    auto took = std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - before);
    std::printf("program gone %lld ms after -deactivate\n", static_cast<long long>(took.count()));
    Census after;
    EXPECT_TRUE(WaitUntil(
        [&] {
            after = CountColours(Screenshot::ofRoot());
            // Every pixel has the root colour again, so neither the program nor the daemon's
            // window is left on screen.
            return after.root == 1024 * 768;
        },
        "the desktop back"))
        << "something is left on the screen: " << after.black << " black, " << after.other << " other pixels";
}

} // namespace e2e
