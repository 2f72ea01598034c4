#include "tests/wayland/virtual_kwin.h"

#include "tests/support/spawn.h"

#include "tests/wayland/headless_sway.h"
#include "tests/wayland/shell_text.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

constexpr uid_t KWinUser = 65534;
constexpr const char* SocketName = "wayland-kwin";
constexpr const char* ShotTool = "lumero32-kwin-shot";

} // namespace

VirtualKWin::VirtualKWin(int outputs)
    : m_outputs(outputs)
{
    if (!fs::exists("/usr/bin/kwin_wayland")) {
        m_failure = "kwin_wayland is not installed (scripts/setup.sh installs kwin-wayland)";
        return;
    }
    try {
        m_folder = std::make_unique<test_support::TempFolder>("lumero32-kwin");
    } catch (const std::exception& error) {
        m_failure = error.what();
        return;
    }
    m_directory = m_folder->string();
    std::error_code error;
    fs::copy_file("/usr/bin/kwin_wayland", m_directory + "/kwin_wayland", error);
    if (error) {
        m_failure = "cannot copy kwin_wayland: " + error.message();
        return;
    }
    // The screenshot client runs as KWin's user, who may not reach the build tree.
    fs::copy_file(LUMERO_BUILD_DIR "/" + std::string(ShotTool), m_directory + "/" + ShotTool, error);
    if (error) {
        m_failure = std::string("cannot copy ") + ShotTool + ": " + error.message();
        return;
    }
    if (geteuid() == 0) {
        for (const std::string& path : { m_directory, m_directory + "/kwin_wayland", m_directory + "/" + ShotTool })
            if (chown(path.c_str(), KWinUser, KWinUser) != 0)
                m_failure = "cannot hand " + path + " to KWin's user";
        if (!m_failure.empty())
            return;
    }

    // Virtual first, where KWin's own screenshot interface shows its screen.
    // That interface comes from an effect that KWin 6 runs only with OpenGL,
    // which its virtual outputs have only on a GPU: without one, KWin starts
    // again with its outputs as windows of a headless sway, whose copy of its
    // screen shows what KWin shows. They are tiled side by side over one
    // output as wide as all of them, without borders, so that output's
    // picture is KWin's layout.
    std::string shotFailure;
    launch();
    Start start = waitUntilUp(shotFailure);
    if (start == Start::WithoutScreenshots) {
        stop();
        m_host = std::make_unique<HeadlessSway>(nullptr, false, 1,
            "output HEADLESS-1 resolution " + std::to_string(640 * outputs) + "x480\ndefault_border none\n");
        if (!m_host->failure().empty()) {
            m_failure = "the sway that holds KWin's outputs: " + m_host->failure();
            return;
        }
        launch();
        start = waitUntilUp(shotFailure);
    }
    if (start == Start::GaveUp) {
        m_pid = -1;
        m_unavailable
            = "kwin_wayland ended at its start; its log ends:\n" + LastLines(FileText(m_directory + "/kwin.log"), 5);
    } else if (start != Start::Up) {
        // A KWin that offers no way to see its screen fails here rather than
        // skipping: its tests would otherwise pass having seen nothing.
        m_failure = "KWin gave no screenshot of its whole layout within the time-out: " + shotFailure
            + "\nits log ends:\n" + LastLines(FileText(m_directory + "/kwin.log"), 5);
    } else {
        std::printf("KWin's screen seen through %s\n",
            m_seenThrough == SeenThrough::KWin ? "its org.kde.KWin.ScreenShot2 interface"
                                               : "the holding sway's copy (KWin runs no screenshot effect here)");
    }
}

void VirtualKWin::launch()
{
    // The bus's address and KWin's pid land in files, for the test's commands
    // and for the end. Without --xwayland KWin starts no X server.
    std::error_code ignored;
    for (const char* file : { "bus", "kwin.pid" })
        fs::remove(m_directory + "/" + file, ignored);
    m_bus.clear();
    m_seenThrough = SeenThrough::Unknown;
    const std::string backend = m_host ? "--wayland-display " + ShellWord(m_host->socket()) : std::string("--virtual");
    const std::string session = "echo \"$DBUS_SESSION_BUS_ADDRESS\" >bus.new && mv bus.new bus; echo $$ >kwin.pid; "
                                "exec ./kwin_wayland "
        + backend + " --width 640 --height 480 --output-count " + std::to_string(m_outputs) + " --socket " + SocketName
        + " --no-lockscreen --no-global-shortcuts --no-kactivities";
    m_pid = test_support::SpawnShell(
        "exec " + asKWinUser("exec dbus-run-session -- sh -c " + ShellWord(session)) + " >kwin.log 2>&1",
        { .folder = m_directory });
}

VirtualKWin::Start VirtualKWin::waitUntilUp(std::string& shotFailure)
{
    // Up when its socket is there and a screenshot shows its whole layout:
    // through its own interface where its screenshot effect runs, else
    // through the host once all its outputs' windows are there.
    bool gaveUp = false;
    const bool up = m_pid > 0
        && HeadlessSway::waitFor(
            [&] {
                if (test_support::Ended(m_pid)) {
                    gaveUp = true;
                    return true;
                }
                if (!fs::exists(socket()) || !fs::exists(m_directory + "/bus"))
                    return false;
                if (m_bus.empty())
                    m_bus = FileText(m_directory + "/bus");
                while (!m_bus.empty() && m_bus.back() == '\n')
                    m_bus.pop_back();
                if (m_seenThrough == SeenThrough::Unknown)
                    m_seenThrough = chooseScreenshots(shotFailure);
                if (m_seenThrough == SeenThrough::Unknown)
                    return false;
                if (m_seenThrough == SeenThrough::Host && !m_host)
                    return true; // to start again as windows of a host
                if (m_seenThrough == SeenThrough::Host && !hostShowsAllOutputs(shotFailure))
                    return false;
                return screenshot(&shotFailure).bounds() == layout();
            },
            std::chrono::seconds(20));
    if (gaveUp)
        return Start::GaveUp;
    if (!up)
        return Start::TimedOut;
    return m_seenThrough == SeenThrough::Host && !m_host ? Start::WithoutScreenshots : Start::Up;
}

VirtualKWin::SeenThrough VirtualKWin::chooseScreenshots(std::string& failure) const
{
    // The effect's support is known once KWin's effects are on its bus; the
    // interface itself appears a little later, when the effect has loaded.
    std::string answer;
    if (run("gdbus call --session --dest org.kde.KWin --object-path /Effects "
            "--method org.kde.kwin.Effects.isEffectSupported screenshot 2>&1",
            &answer)
        != 0) {
        failure = "KWin's effects do not answer on its bus: " + answer;
        return SeenThrough::Unknown;
    }
    return answer.find("true") != std::string::npos ? SeenThrough::KWin : SeenThrough::Host;
}

bool VirtualKWin::hostShowsAllOutputs(std::string& failure) const
{
    std::string tree;
    if (!m_host->swaymsg("-t get_tree", &tree)) {
        failure = "the host sway does not answer";
        return false;
    }
    int windows = 0;
    for (size_t at = 0; (at = tree.find("\"name\": \"KDE Wayland Compositor", at)) != std::string::npos; ++at)
        ++windows;
    if (windows != m_outputs)
        failure = "the host sway shows " + std::to_string(windows) + " of KWin's " + std::to_string(m_outputs)
            + " output windows";
    return windows == m_outputs;
}

VirtualKWin::~VirtualKWin() { stop(); }

void VirtualKWin::stop()
{
    if (m_pid > 0) {
        // KWin's end ends the session bus and dbus-run-session with it.
        const std::string kwin = FileText(m_directory + "/kwin.pid");
        const pid_t kwinPid = pid_t(std::strtol(kwin.c_str(), nullptr, 10));
        if (kwinPid > 0)
            kill(kwinPid, SIGTERM);
        if (!HeadlessSway::waitFor([&] { return test_support::Ended(m_pid); })) {
            if (kwinPid > 0)
                kill(kwinPid, SIGKILL);
            int status = 0;
            test_support::KillAndReap(m_pid, status);
        }
        m_pid = -1;
    }
}

std::string VirtualKWin::asKWinUser(const std::string& command) const
{
    std::string line;
    if (geteuid() == 0)
        line = "setpriv --reuid=65534 --regid=65534 --clear-groups ";
    // Its permission checks off: this folder's clients get the fake-input
    // protocol and the screenshot interface without a desktop file.
    line += "env -i HOME=" + m_directory + " XDG_RUNTIME_DIR=" + m_directory + " TMPDIR=" + m_directory
        + " PATH=/usr/bin:/bin KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 KWIN_SCREENSHOT_NO_PERMISSION_CHECKS=1"
        + " WAYLAND_DISPLAY=" + SocketName;
    // Appended in turn: GCC 12 at -O3 reports a false overlap (-Wrestrict)
    // inside " " + std::string, which inserts before the string (GCC bug 105651).
    for (const std::string& option : HeadlessSway::sanitizerOptions()) {
        line += ' ';
        line += ShellWord(option);
    }
    if (!m_bus.empty())
        line += " DBUS_SESSION_BUS_ADDRESS=" + ShellWord(m_bus);
    return line + " sh -c " + ShellWord(command);
}

int VirtualKWin::run(const std::string& command, std::string* output) const
{
    int outputFd = -1;
    const pid_t pid
        = test_support::SpawnShell("exec " + asKWinUser(command), { .folder = m_directory, .outputFd = &outputFd });
    if (pid < 0)
        return -1;
    return test_support::FinishReading(
        pid, outputFd, output, std::chrono::steady_clock::now() + std::chrono::seconds(20));
}

int VirtualKWin::start(const std::string& command) const
{
    return test_support::SpawnShell("exec " + asKWinUser(command), { .folder = m_directory });
}

platform::Surface VirtualKWin::screenshot(std::string* failure) const
{
    if (m_seenThrough == SeenThrough::Host) {
        platform::Surface shot = m_host->screenshot("");
        if (failure && shot.isEmpty())
            *failure = "grim could not copy the host sway's screen";
        return shot;
    }
    std::string ppm;
    const int status = run(std::string("LC_ALL=C.UTF-8 exec ./") + ShotTool + " 2>shot.err", &ppm);
    platform::Surface shot = HeadlessSway::surfaceFromPpm(ppm);
    if (failure && shot.isEmpty()) {
        *failure = FileText(m_directory + "/shot.err");
        while (!failure->empty() && failure->back() == '\n')
            failure->pop_back();
        if (failure->empty())
            *failure = ShotTool + std::string(" ended with status ") + std::to_string(status);
    }
    return shot;
}
