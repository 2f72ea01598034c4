/*
 * Runs a sway compositor of the test's own in a temporary folder, either headless with one or two
 * outputs or nested in another compositor's socket, and under root as the unprivileged user 65534.
 * The constructor writes the config, starts sway and polls until its Wayland and IPC sockets
 * appear in the folder and it answers on IPC; those socket names, found during that wait, are what
 * asSwayUser later hands to every command as WAYLAND_DISPLAY and SWAYSOCK. run, start, swaymsg,
 * screenshot and the queries all go through asSwayUser, while startOwn and runOwn keep the test's
 * own user and environment.
 */
#include "tests/wayland/headless_sway.h"

#include "tests/support/spawn.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// The uid the folder and config are handed to under root, the same one asSwayUser switches to with
// setpriv.
constexpr uid_t SwayUser = 65534;

bool asRoot() { return geteuid() == 0; }

// The first socket in `directory` whose name starts with `prefix` and ends with `suffix`; an empty
// suffix matches any ending. A directory that cannot be read gives an empty name, as does no
// match.
std::string firstEntry(const std::string& directory, const std::string& prefix, const std::string& suffix)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(directory, error)) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with(prefix) && name.ends_with(suffix) && entry.is_socket())
            return name;
    }
    return {};
}

} // namespace

HeadlessSway::HeadlessSway(const HeadlessSway* host, bool xwayland, int outputs, const std::string& extraConfig)
{
    try {
        m_folder = std::make_unique<test_support::TempFolder>("lumero32-sway");
    } catch (const std::exception& error) {
        m_failure = error.what();
        return;
    }
    m_directory = m_folder->string();
    {
        // Written inside a block so the stream is flushed and closed before sway reads the file.
        std::ofstream config(m_directory + "/config");
        config << (xwayland ? "xwayland enable\n" : "xwayland disable\n");
        // Nested, no output lines are written; headless, HEADLESS-1 is 640x480 at the origin and
        // HEADLESS-2 320x240 just right of it at x 640.
        if (!host)
            config << "output HEADLESS-1 resolution 640x480 position 0 0\n";
        if (!host && outputs > 1)
            config << "output HEADLESS-2 resolution 320x240 position 640 0\n";
        config << extraConfig;
    }
    if (asRoot()) {
        // The folder is sway's XDG_RUNTIME_DIR, where it makes its sockets, so it is closed to
        // others and handed to the sway user.
        fs::permissions(m_directory, fs::perms::owner_all);
        for (const std::string& path : { m_directory, m_directory + "/config" })
            if (chown(path.c_str(), SwayUser, SwayUser) != 0)
                m_failure = "cannot hand " + path + " to the sway user";
        if (!m_failure.empty())
            return;
    }
    // Its messages go to sway.log in its folder, for a look when a test fails.
    const std::string backend = host ? "WLR_BACKENDS=wayland WAYLAND_DISPLAY=" + host->socket()
                                     : "WLR_BACKENDS=headless WLR_HEADLESS_OUTPUTS=" + std::to_string(outputs);
    // At this point no socket name is known, so asSwayUser adds neither WAYLAND_DISPLAY nor
    // SWAYSOCK; the nested backend's WAYLAND_DISPLAY comes from `backend` instead.
    m_pid = test_support::Spawn(
        asSwayUser({ "sh", "-c",
            backend + " WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 exec sway -c config >sway.log 2>&1" }),
        { .folder = m_directory });
    if (m_pid < 0) {
        m_failure = "cannot start sway";
        return;
    }
    // Sway is ready when both its sockets exist and it answers on its IPC one.
    const bool up = waitFor([&] {
        int status = 0;
        // Reaping an ended sway stops the wait at once; m_pid set to -1 is what tells that case
        // apart from a time-out below.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        m_socketName = firstEntry(m_directory, "wayland-", "");
        m_ipcSocket = firstEntry(m_directory, "sway-ipc.", ".sock");
        // The IPC name is stored just before, so this swaymsg already runs with SWAYSOCK pointing
        // at it.
        return !m_socketName.empty() && !m_ipcSocket.empty() && swaymsg("-t get_version");
    });
    if (m_pid < 0)
        m_failure = "sway ended at its start (is it installed?)";
    else if (!up)
        m_failure = "sway did not come up within the time-out";
}

HeadlessSway::~HeadlessSway()
{
    // The wtype keyboard is stopped before sway.
    test_support::Stop(m_keyboardPid, std::chrono::seconds(10));
    test_support::Stop(m_pid, std::chrono::seconds(10));
}

std::vector<std::string> HeadlessSway::asSwayUser(const std::vector<std::string>& command) const
{
    std::vector<std::string> full;
    // Under root, the command runs as 65534 with no supplementary groups.
    if (asRoot())
        full = { "setpriv", "--reuid=65534", "--regid=65534", "--clear-groups" };
    full.insert(
        full.end(), { "env", "-i", "HOME=" + m_directory, "XDG_RUNTIME_DIR=" + m_directory, "PATH=/usr/bin:/bin" });
    for (const std::string& option : sanitizerOptions())
        full.push_back(option);
    if (!m_socketName.empty())
        full.push_back("WAYLAND_DISPLAY=" + m_socketName);
    if (!m_ipcSocket.empty())
        full.push_back("SWAYSOCK=" + m_directory + "/" + m_ipcSocket);
    full.insert(full.end(), command.begin(), command.end());
    return full;
}

std::string HeadlessSway::xDisplay() const
{
    // Sway gives its own clients DISPLAY: one of them tells.
    std::string display;
    const std::string file = m_directory + "/display";
    // Written to a .new file and renamed, so the reader below never sees a partly written line; an
    // empty result means the exec failed or nothing came before the wait ended.
    if (run("swaymsg -q exec 'printf %s \"$DISPLAY\" >" + file + ".new && mv " + file + ".new " + file + "'") != 0)
        return {};
    waitFor([&] {
        std::ifstream written(file);
        return std::getline(written, display) && !display.empty();
    });
    return display;
}

int HeadlessSway::run(const std::string& command, std::string* output) const
{
    int outputFd = -1;
    const pid_t pid
        = test_support::Spawn(asSwayUser({ "sh", "-c", command }), { .folder = m_directory, .outputFd = &outputFd });
    if (pid < 0)
        return -1;
    // The output is read until the process ends or 20 seconds pass.
    return test_support::FinishReading(pid, outputFd, output, Clock::now() + std::chrono::seconds(20));
}

int HeadlessSway::start(const std::string& command) const
{
    return test_support::Spawn(asSwayUser({ "sh", "-c", command }), { .folder = m_directory });
}

bool HeadlessSway::ended(int pid) { return test_support::Ended(pid); }

bool HeadlessSway::reaped(int pid, int& status) { return test_support::Reaped(pid, status); }

void HeadlessSway::killAndReap(int pid, int& status) { test_support::KillAndReap(pid, status); }

bool HeadlessSway::toolkitWaylandPluginInstalled()
{
    // The glob covers any multiarch library folder; ls exits 0 only when some Qt 6 Wayland
    // platform plugin matches.
    return std::system("ls /usr/lib/*/qt6/plugins/platforms/*wayland* >/dev/null 2>&1") == 0;
}

int HeadlessSway::startOwn(const std::vector<std::string>& arguments, int* input) const
{
    // Unlike start, the test's own user and environment are kept; only WAYLAND_DISPLAY is added.
    std::vector<std::string> full = { "env", "WAYLAND_DISPLAY=" + socket() };
    full.insert(full.end(), arguments.begin(), arguments.end());
    return test_support::Spawn(full, { .folder = {}, .outputFd = nullptr, .inputFd = input });
}

int HeadlessSway::runOwn(const std::vector<std::string>& arguments, std::string* output) const
{
    std::vector<std::string> full = { "env", "WAYLAND_DISPLAY=" + socket() };
    full.insert(full.end(), arguments.begin(), arguments.end());
    int outputFd = -1;
    const pid_t pid = test_support::Spawn(full, { .folder = {}, .outputFd = &outputFd });
    if (pid < 0)
        return -1;
    return test_support::FinishReading(pid, outputFd, output, Clock::now() + std::chrono::seconds(20));
}

bool HeadlessSway::swaymsg(const std::string& arguments, std::string* output) const
{
    std::string answer;
    const int status = run("swaymsg " + arguments, &answer);
    if (output)
        *output = answer;
    // A zero exit is not enough: a refused command shows up as "success": false in swaymsg's JSON,
    // matched with its exact spacing.
    return status == 0 && answer.find("\"success\": false") == std::string::npos;
}

HeadlessSway::Window HeadlessSway::window(const std::string& name, std::string* tree) const
{
    // Each node of swaymsg's tree gives its type first, then its focus, then
    // its name and a Wayland window's app_id.
    std::string nodes;
    if (!swaymsg("-t get_tree", &nodes))
        nodes.clear();
    // The first node named `name`, else the first whose app_id is `name`.
    size_t at = nodes.find("\"name\": \"" + name + "\"");
    if (at == std::string::npos)
        at = nodes.find("\"app_id\": \"" + name + "\"");
    Window found;
    if (at != std::string::npos) {
        // The nearest "type" before the match starts that node, so focus is searched only within
        // it; for example, a node whose text runs type, "focused": true, name gives {true, true}.
        const size_t type = nodes.rfind("\"type\": ", at);
        found = { true, nodes.substr(type, at - type).find("\"focused\": true") != std::string::npos };
    }
    if (tree)
        *tree = std::move(nodes);
    return found;
}

bool HeadlessSway::hasOutput(const std::string& name) const
{
    std::string outputs;
    return swaymsg("-t get_outputs", &outputs) && outputs.find("\"name\": \"" + name + "\"") != std::string::npos;
}

bool HeadlessSway::addKeyboard()
{
    // wtype's keyboard, with a pause of a day before its one key.
    m_keyboardPid = start("exec wtype -s 86400000 -k k");
    return m_keyboardPid > 0 && waitFor([&] {
        std::string inputs;
        return swaymsg("-t get_inputs", &inputs) && inputs.find("\"type\": \"keyboard\"") != std::string::npos;
    });
}

bool HeadlessSway::type(const std::string& keys) const { return run("wtype " + keys) == 0; }

platform::Surface HeadlessSway::screenshot(const std::string& grimOptions) const
{
    std::string ppm;
    if (run("grim -t ppm " + grimOptions + " -", &ppm) != 0)
        return {};
    return surfaceFromPpm(ppm);
}

platform::Surface HeadlessSway::surfaceFromPpm(const std::string& ppm)
{
    std::istringstream header(ppm);
    std::string magic;
    int width = 0, height = 0, maximum = 0;
    header >> magic >> width >> height >> maximum;
    // The pixels start one byte after the maximum value, skipping its single whitespace: for
    // "P6\n2 1\n255\n" tellg points at the last newline, and six bytes of RGB follow it.
    const size_t start = size_t(header.tellg()) + 1;
    // Only binary PPM with 8-bit channels and enough bytes for width x height x 3 is accepted;
    // anything else gives an empty surface.
    if (magic != "P6" || maximum != 255 || ppm.size() < start + size_t(width) * height * 3)
        return {};
    platform::Surface pixels(width, height);
    const auto* bytes = reinterpret_cast<const uint8_t*>(ppm.data() + start);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x, bytes += 3)
            pixels.setPixel(x, y, platform::PixelFromColour(PackColour(bytes[0], bytes[1], bytes[2])));
    return pixels;
}

std::vector<std::string> HeadlessSway::sanitizerOptions()
{
    std::vector<std::string> options;
    // Those of the four set in the test's environment, as NAME=value, so programs started through
    // env -i keep the same sanitizer settings.
    for (const char* name : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS" })
        if (const char* value = std::getenv(name))
            options.push_back(std::string(name) + "=" + value);
    return options;
}

bool HeadlessSway::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        // The condition runs at least once, even with a zero time-out, and is polled every 20 ms
        // until it holds or the deadline has passed.
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
