#include "tests/wayland/headless_gnome.h"

#include "tests/support/spawn.h"

#include "platform/bitmap/image_file.h"
#include "platform/error.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/shell_text.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr const char* SocketName = "wayland-gnome";
constexpr uid_t ShellUser = 65534;

// The settings the desktop starts with: a background of one colour, so that
// what the saver leaves of the desktop is counted by that colour; no
// animations, so the overview closes at once; no blanking and no screen lock
// of its own. Without GNOME's display manager the shell says once per user,
// in a notification that shows above fullscreen windows, that it cannot
// lock: the file that tells it this user has been told is there first.
constexpr const char* DesktopSettings = "gsettings set org.gnome.desktop.background picture-options none && "
                                        "gsettings set org.gnome.desktop.background primary-color '#336699' && "
                                        "gsettings set org.gnome.desktop.background color-shading-type solid && "
                                        "gsettings set org.gnome.desktop.interface enable-animations false && "
                                        "gsettings set org.gnome.desktop.session idle-delay 0 && "
                                        "gsettings set org.gnome.desktop.screensaver lock-enabled false && "
                                        "gsettings set org.gnome.desktop.lockdown disable-lock-screen true";

} // namespace

HeadlessGnome::HeadlessGnome(int monitors)
    : m_monitors(monitors)
    , m_monitorsOn(monitors)
{
    if (!fs::exists("/usr/bin/gnome-shell")) {
        m_failure = "gnome-shell is not installed (scripts/setup.sh installs it)";
        return;
    }
    try {
        m_folder = std::make_unique<test_support::TempFolder>("lumero32-gnome");
    } catch (const std::exception& error) {
        m_failure = error.what();
        return;
    }
    m_directory = m_folder->string();
    // As a desktop's shell runs, as its user: under root the unprivileged
    // 65534 (as root the shell greets with a warning about it on top).
    if (geteuid() == 0 && chown(m_directory.c_str(), ShellUser, ShellUser) != 0) {
        m_failure = "cannot hand " + m_directory + " to the shell's user";
        return;
    }

    // The shell asks the system bus for logind where systemd runs: a bus of
    // the test's own, where nobody answers, lets it go on as without one.
    std::string monitorOptions;
    for (int i = 0; i < monitors; ++i)
        monitorOptions += " --virtual-monitor 1280x720";
    const std::string session = "dbus-daemon --session --nofork --address=unix:path=system_bus & "
                                "dbus-daemon --session --nofork --address=unix:path=bus & "
                                "while [ ! -S bus ] || [ ! -S system_bus ]; do sleep 0.05; done; "
        + std::string(DesktopSettings)
        + " && mkdir -p .local/share/gnome-shell && touch .local/share/gnome-shell/lock-warning-shown"
        + " && exec gnome-shell --headless --wayland --no-x11 --unsafe-mode " + "--wayland-display=" + SocketName
        + monitorOptions;
    // A group of its own, which ends whole with the shell.
    m_pid = test_support::SpawnShell("exec " + environment() + " sh -c " + ShellWord(session) + " >gnome.log 2>&1",
        { .folder = m_directory, .ownGroup = true });

    // Up once its socket is there, it answers its Eval with every monitor
    // in place and its start is over, and the overview it shows at the end
    // of its start has closed.
    std::string answer;
    bool gaveUp = false;
    const bool up = HeadlessSway::waitFor(
        [&] {
            if (HeadlessSway::ended(m_pid)) {
                gaveUp = true;
                return true;
            }
            if (!fs::exists(m_directory + "/" + SocketName))
                return false;
            return eval("if (!Main.layoutManager._startingUp) Main.overview.hide(); "
                        "[Main.layoutManager.monitors.length, Main.layoutManager._startingUp, "
                        "Main.overview.visible].join(' ')",
                       &answer)
                && answer == "\"" + std::to_string(monitors) + " false false\"";
        },
        std::chrono::seconds(30));
    if (gaveUp || !up) {
        m_failure = std::string(gaveUp ? "gnome-shell ended at its start" : "gnome-shell did not come up")
            + " (its last answer: " + answer + "); its log ends:\n"
            + LastLines(FileText(m_directory + "/gnome.log"), 8);
        return;
    }
    // The keyboard and the pointer stay for the shell's life, there before
    // the program as a desktop's are.
    if (!eval("const Clutter = imports.gi.Clutter; const seat = Clutter.get_default_backend().get_default_seat(); "
              "global._lumeroKeys = seat.create_virtual_device(Clutter.InputDeviceType.KEYBOARD_DEVICE); "
              "global._lumeroPointer = seat.create_virtual_device(Clutter.InputDeviceType.POINTER_DEVICE); 'made'",
            &answer))
        m_failure = "the shell made no virtual input devices: " + answer;
}

HeadlessGnome::~HeadlessGnome()
{
    if (m_pid > 0) {
        test_support::Stop(m_pid, std::chrono::seconds(10), true);
        // The buses of its group, which the shell's end leaves running.
        kill(-m_pid, SIGKILL);
    }
}

std::string HeadlessGnome::environment() const
{
    std::string line = geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    line += "env -i HOME=" + m_directory + " XDG_RUNTIME_DIR=" + m_directory + " TMPDIR=" + m_directory
        + " PATH=/usr/bin:/bin XDG_CURRENT_DESKTOP=GNOME WAYLAND_DISPLAY=" + SocketName
        + " DBUS_SESSION_BUS_ADDRESS=unix:path=" + m_directory + "/bus DBUS_SYSTEM_BUS_ADDRESS=unix:path=" + m_directory
        + "/system_bus";
    for (const std::string& option : HeadlessSway::sanitizerOptions()) {
        line += ' ';
        line += ShellWord(option);
    }
    return line;
}

int HeadlessGnome::run(const std::string& command, std::string* output) const
{
    int outputFd = -1;
    const pid_t pid = test_support::SpawnShell(
        "exec " + environment() + " sh -c " + ShellWord(command), { .folder = m_directory, .outputFd = &outputFd });
    if (pid < 0)
        return -1;
    return test_support::FinishReading(
        pid, outputFd, output, std::chrono::steady_clock::now() + std::chrono::seconds(20));
}

int HeadlessGnome::start(const std::string& command) const
{
    return test_support::SpawnShell(
        "exec " + environment() + " sh -c " + ShellWord(command), { .folder = m_directory });
}

bool HeadlessGnome::eval(const std::string& script, std::string* answer) const
{
    // gdbus prints (true, 'VALUE') or (false, 'ERROR').
    std::string printed;
    const int status = run("exec gdbus call --session --dest org.gnome.Shell --object-path /org/gnome/Shell "
                           "--method org.gnome.Shell.Eval "
            + ShellWord(script) + " 2>&1",
        &printed);
    const bool ran = status == 0 && printed.rfind("(true, '", 0) == 0;
    if (answer) {
        const size_t from = printed.find('\'');
        const size_t to = printed.rfind('\'');
        *answer = from != std::string::npos && to > from ? printed.substr(from + 1, to - from - 1) : printed;
    }
    return ran;
}

platform::Surface HeadlessGnome::screenshot() const
{
    const std::string path = m_directory + "/shot-" + std::to_string(++m_shots) + ".png";
    if (run("exec gdbus call --session --dest org.gnome.Shell.Screenshot --object-path /org/gnome/Shell/Screenshot "
            "--method org.gnome.Shell.Screenshot.Screenshot false false "
            + ShellWord(path) + " >/dev/null 2>&1")
        != 0)
        return {};
    platform::Surface shot;
    try {
        shot = platform::LoadPictureFile(path);
    } catch (const PlatformError&) {
    }
    std::error_code ignored;
    fs::remove(path, ignored);
    return shot;
}

bool HeadlessGnome::setMonitorsOn(int count)
{
    // A configuration names the state it changes by its serial, and each
    // monitor by its connector and the id of its mode (of the virtual
    // monitors' one mode, whatever a release calls it).
    std::string config = "[";
    for (int i = 0; i < count; ++i)
        config += std::string(i ? ", " : "") + "(" + std::to_string(1280 * i) + ", 0, 1.0, uint32 0, "
            + (i ? "false" : "true") + ", [('Meta-" + std::to_string(i) + "', '$mode', @a{sv} {})])";
    config += "]";
    const std::string call = "gdbus call --session --dest org.gnome.Mutter.DisplayConfig --object-path "
                             "/org/gnome/Mutter/DisplayConfig --method org.gnome.Mutter.DisplayConfig.";
    const int status = run("state=$(" + call
        + "GetCurrentState) && serial=$(echo \"$state\" | sed -n 's/^(uint32 \\([0-9]*\\),.*/\\1/p') && "
          "mode=$(echo \"$state\" | grep -o \"'1280x720@[0-9.]*'\" | head -n1 | tr -d \"'\") && exec "
        + call + "ApplyMonitorsConfig \"$serial\" 1 \"" + config + "\" '@a{sv} {}' >/dev/null");
    if (status != 0)
        return false;
    m_monitorsOn = count;
    // The shell's answer is a quoted string. Built in turn: GCC 12 at -O3
    // reports a false -Wrestrict overlap for a literal added in front.
    std::string expected(1, '"');
    expected += std::to_string(count);
    expected += '"';
    std::string answer;
    return HeadlessSway::waitFor(
        [&] { return eval("String(Main.layoutManager.monitors.length)", &answer) && answer == expected; });
}

std::string HeadlessGnome::logTail(size_t lines) const
{
    return LastLines(FileText(m_directory + "/gnome.log"), lines);
}

bool HeadlessGnome::typeKeys(const std::vector<int>& codes) const
{
    std::string presses;
    for (const int code : codes)
        presses += "k.notify_key(GLib.get_monotonic_time(), " + std::to_string(code) + ", Clutter.KeyState.PRESSED); ";
    for (auto code = codes.rbegin(); code != codes.rend(); ++code)
        presses
            += "k.notify_key(GLib.get_monotonic_time(), " + std::to_string(*code) + ", Clutter.KeyState.RELEASED); ";
    return eval("const Clutter = imports.gi.Clutter; const GLib = imports.gi.GLib; const k = global._lumeroKeys; "
        + presses + "'typed'");
}

bool HeadlessGnome::movePointer(int dx, int dy) const
{
    return eval("const GLib = imports.gi.GLib; global._lumeroPointer.notify_relative_motion(GLib.get_monotonic_time(), "
        + std::to_string(dx) + ", " + std::to_string(dy) + "); 'moved'");
}
