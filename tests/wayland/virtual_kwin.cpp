#include "tests/wayland/virtual_kwin.h"

#include "tests/wayland/headless_sway.h"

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

// `text` as one word for sh.
std::string quoted(const std::string& text)
{
    std::string word = "'";
    for (const char c : text)
        word += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return word + "'";
}

pid_t startShell(const std::string& command, const std::string& directory)
{
    const pid_t pid = fork();
    if (pid == 0) {
        if (chdir(directory.c_str()) != 0)
            _exit(126);
        execl("/bin/sh", "sh", "-c", command.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    return pid;
}

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The last lines of a log, for a message.
std::string tail(const std::string& text, size_t lines)
{
    size_t at = text.size();
    while (lines-- > 0 && at > 0)
        at = text.rfind('\n', at - 1);
    return at == std::string::npos ? text : text.substr(at + 1);
}

bool ended(pid_t pid)
{
    int status = 0;
    return waitpid(pid, &status, WNOHANG) == pid;
}

} // namespace

VirtualKWin::VirtualKWin(int outputs)
    : m_outputs(outputs)
{
    if (!fs::exists("/usr/bin/kwin_wayland")) {
        m_failure = "kwin_wayland is not installed (scripts/setup.sh installs kwin-wayland)";
        return;
    }
    char pattern[] = "/tmp/lumero32-kwin-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_failure = "no temporary folder";
        return;
    }
    m_directory = pattern;
    std::error_code error;
    fs::copy_file("/usr/bin/kwin_wayland", m_directory + "/kwin_wayland", error);
    if (error) {
        m_failure = "cannot copy kwin_wayland: " + error.message();
        return;
    }
    if (geteuid() == 0) {
        for (const std::string& path : { m_directory, m_directory + "/kwin_wayland" })
            if (chown(path.c_str(), KWinUser, KWinUser) != 0)
                m_failure = "cannot hand " + path + " to KWin's user";
        if (!m_failure.empty())
            return;
    }

    // The bus's address and KWin's pid land in files, for the test's commands
    // and for the end. Without --xwayland KWin starts no X server.
    const std::string session = "echo \"$DBUS_SESSION_BUS_ADDRESS\" >bus.new && mv bus.new bus; echo $$ >kwin.pid; "
                                "exec ./kwin_wayland --virtual --width 640 --height 480 --output-count "
        + std::to_string(outputs) + " --socket " + SocketName
        + " --no-lockscreen --no-global-shortcuts --no-kactivities";
    m_pid = startShell(
        "exec " + asKWinUser("exec dbus-run-session -- sh -c " + quoted(session)) + " >kwin.log 2>&1", m_directory);
    if (m_pid < 0) {
        m_failure = "cannot start kwin_wayland";
        return;
    }

    // Up when its socket is there and its screenshot interface answers.
    bool gaveUp = false;
    const bool up = HeadlessSway::waitFor(
        [&] {
            if (ended(m_pid)) {
                gaveUp = true;
                return true;
            }
            if (!fs::exists(socket()) || !fs::exists(m_directory + "/bus"))
                return false;
            if (m_bus.empty())
                m_bus = fileText(m_directory + "/bus");
            while (!m_bus.empty() && m_bus.back() == '\n')
                m_bus.pop_back();
            return !screenshot().isEmpty();
        },
        std::chrono::seconds(20));
    if (gaveUp) {
        m_pid = -1;
        m_unavailable = "kwin_wayland --virtual ended at its start; its log ends:\n"
            + tail(fileText(m_directory + "/kwin.log"), 5);
    } else if (!up) {
        m_failure
            = "KWin did not come up (or its screenshot interface did not answer) within the time-out; its log ends:\n"
            + tail(fileText(m_directory + "/kwin.log"), 5);
    }
}

VirtualKWin::~VirtualKWin()
{
    if (m_pid > 0) {
        // KWin's end ends the session bus and dbus-run-session with it.
        const std::string kwin = fileText(m_directory + "/kwin.pid");
        const pid_t kwinPid = pid_t(std::strtol(kwin.c_str(), nullptr, 10));
        if (kwinPid > 0)
            kill(kwinPid, SIGTERM);
        if (!HeadlessSway::waitFor([&] { return ended(m_pid); })) {
            if (kwinPid > 0)
                kill(kwinPid, SIGKILL);
            kill(m_pid, SIGKILL);
            int status = 0;
            waitpid(m_pid, &status, 0);
        }
    }
    if (!m_directory.empty()) {
        std::error_code ignored;
        fs::remove_all(m_directory, ignored);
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
    if (!m_bus.empty())
        line += " DBUS_SESSION_BUS_ADDRESS=" + quoted(m_bus);
    return line + " sh -c " + quoted(command);
}

int VirtualKWin::run(const std::string& command, std::string* output) const
{
    FILE* pipe
        = popen(("cd " + quoted(m_directory) + " && exec timeout -s KILL 20 " + asKWinUser(command)).c_str(), "r");
    if (!pipe)
        return -1;
    char chunk[65536];
    for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        if (output)
            output->append(chunk, got);
    const int status = pclose(pipe);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int VirtualKWin::start(const std::string& command) const
{
    return startShell("exec " + asKWinUser(command), m_directory);
}

platform::Surface VirtualKWin::screenshot() const
{
    // KWin writes a PNG into its TMPDIR, ours, and answers with its path:
    // ('/tmp/lumero32-kwin-.../kwin_screenshot_XXXXXX.png',)
    std::string answer;
    if (run("gdbus call --session --dest org.kde.KWin --object-path /Screenshot "
            "--method org.kde.kwin.Screenshot.screenshotFullscreen false 2>/dev/null",
            &answer)
        != 0)
        return {};
    const size_t start = answer.find('\'');
    const size_t end = answer.find('\'', start + 1);
    if (start == std::string::npos || end == std::string::npos)
        return {};
    const std::string png = answer.substr(start + 1, end - start - 1);
    std::string ppm;
    if (FILE* pipe = popen(("convert " + quoted(png) + " -depth 8 ppm:-").c_str(), "r")) {
        char chunk[65536];
        for (size_t got; (got = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
            ppm.append(chunk, got);
        pclose(pipe);
    }
    std::error_code ignored;
    fs::remove(png, ignored);
    return HeadlessSway::surfaceFromPpm(ppm);
}
