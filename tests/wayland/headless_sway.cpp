#include "tests/wayland/headless_sway.h"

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

constexpr uid_t SwayUser = 65534;

bool asRoot() { return geteuid() == 0; }

// Starts `arguments`, with its standard output on a pipe when `outputFd` is
// given, its standard input on one when `inputFd` is; returns its pid.
pid_t spawn(
    const std::vector<std::string>& arguments, int* outputFd, const std::string& directory, int* inputFd = nullptr)
{
    int pipeFds[2] = { -1, -1 };
    int inputFds[2] = { -1, -1 };
    if ((outputFd && pipe2(pipeFds, O_CLOEXEC) != 0) || (inputFd && pipe2(inputFds, O_CLOEXEC) != 0))
        return -1;
    const pid_t pid = fork();
    if (pid == 0) {
        if (outputFd)
            dup2(pipeFds[1], STDOUT_FILENO);
        if (inputFd)
            dup2(inputFds[0], STDIN_FILENO);
        if (!directory.empty() && chdir(directory.c_str()) != 0)
            _exit(126);
        std::vector<char*> argv;
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (outputFd) {
        close(pipeFds[1]);
        *outputFd = pipeFds[0];
    }
    if (inputFd) {
        close(inputFds[0]);
        *inputFd = inputFds[1];
    }
    return pid;
}

// Reads the child's output until it ends and reaps it; kills it at the deadline.
int finish(pid_t pid, int outputFd, std::string* output, Clock::time_point deadline)
{
    char chunk[65536];
    for (;;) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        pollfd watched { outputFd, POLLIN, 0 };
        if (left <= 0 || poll(&watched, 1, int(left)) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t got = read(outputFd, chunk, sizeof chunk);
        if (got <= 0)
            break;
        if (output)
            output->append(chunk, size_t(got));
    }
    close(outputFd);
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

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

HeadlessSway::HeadlessSway(const HeadlessSway* host, bool xwayland, const std::string& extraConfig)
{
    char pattern[] = "/tmp/lumero32-sway-XXXXXX";
    if (!mkdtemp(pattern)) {
        m_failure = "no temporary folder";
        return;
    }
    m_directory = pattern;
    {
        std::ofstream config(m_directory + "/config");
        config << (xwayland ? "xwayland enable\n" : "xwayland disable\n");
        if (!host)
            config << "output HEADLESS-1 resolution 640x480 position 0 0\n";
        config << extraConfig;
    }
    if (asRoot()) {
        fs::permissions(m_directory, fs::perms::owner_all);
        for (const std::string& path : { m_directory, m_directory + "/config" })
            if (chown(path.c_str(), SwayUser, SwayUser) != 0)
                m_failure = "cannot hand " + path + " to the sway user";
        if (!m_failure.empty())
            return;
    }
    // Its messages go to sway.log in its folder, for a look when a test fails.
    const std::string backend
        = host ? "WLR_BACKENDS=wayland WAYLAND_DISPLAY=" + host->socket() : "WLR_BACKENDS=headless";
    m_pid = spawn(asSwayUser({ "sh", "-c",
                      backend + " WLR_RENDERER=pixman WLR_LIBINPUT_NO_DEVICES=1 exec sway -c config >sway.log 2>&1" }),
        nullptr, m_directory);
    if (m_pid < 0) {
        m_failure = "cannot start sway";
        return;
    }
    // Sway is ready when both its sockets exist and it answers on its IPC one.
    const bool up = waitFor([&] {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            return true;
        }
        m_socketName = firstEntry(m_directory, "wayland-", "");
        m_ipcSocket = firstEntry(m_directory, "sway-ipc.", ".sock");
        return !m_socketName.empty() && !m_ipcSocket.empty() && swaymsg("-t get_version");
    });
    if (m_pid < 0)
        m_failure = "sway ended at its start (is it installed?)";
    else if (!up)
        m_failure = "sway did not come up within the time-out";
}

HeadlessSway::~HeadlessSway()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        const bool ended = waitFor([&] { return waitpid(m_pid, &status, WNOHANG) == m_pid; });
        if (!ended) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
    if (!m_directory.empty()) {
        std::error_code ignored;
        fs::remove_all(m_directory, ignored);
    }
}

std::vector<std::string> HeadlessSway::asSwayUser(const std::vector<std::string>& command) const
{
    std::vector<std::string> full;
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
    const pid_t pid = spawn(asSwayUser({ "sh", "-c", command }), &outputFd, m_directory);
    if (pid < 0)
        return -1;
    return finish(pid, outputFd, output, Clock::now() + std::chrono::seconds(20));
}

int HeadlessSway::start(const std::string& command) const
{
    return spawn(asSwayUser({ "sh", "-c", command }), nullptr, m_directory);
}

bool HeadlessSway::ended(int pid)
{
    int status = 0;
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    // Reaped now, or before (no such child any more).
    return pid <= 0 || reaped == pid || (reaped < 0 && errno == ECHILD);
}

bool HeadlessSway::reaped(int pid, int& status) { return waitpid(pid, &status, WNOHANG) == pid; }

void HeadlessSway::killAndReap(int pid, int& status)
{
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

bool HeadlessSway::toolkitWaylandPluginInstalled()
{
    return std::system("ls /usr/lib/*/qt6/plugins/platforms/*wayland* >/dev/null 2>&1") == 0;
}

int HeadlessSway::startOwn(const std::vector<std::string>& arguments, int* input) const
{
    std::vector<std::string> full = { "env", "WAYLAND_DISPLAY=" + socket() };
    full.insert(full.end(), arguments.begin(), arguments.end());
    return spawn(full, nullptr, {}, input);
}

int HeadlessSway::runOwn(const std::vector<std::string>& arguments, std::string* output) const
{
    std::vector<std::string> full = { "env", "WAYLAND_DISPLAY=" + socket() };
    full.insert(full.end(), arguments.begin(), arguments.end());
    int outputFd = -1;
    const pid_t pid = spawn(full, &outputFd, {});
    if (pid < 0)
        return -1;
    return finish(pid, outputFd, output, Clock::now() + std::chrono::seconds(20));
}

bool HeadlessSway::swaymsg(const std::string& arguments, std::string* output) const
{
    std::string answer;
    const int status = run("swaymsg " + arguments, &answer);
    if (output)
        *output = answer;
    return status == 0 && answer.find("\"success\": false") == std::string::npos;
}

bool HeadlessSway::typeUntil(const std::string& key, const std::function<bool()>& done) const
{
    for (int pause = 100; pause <= 3200; pause *= 2) {
        if (run("wtype -s " + std::to_string(pause) + " -k " + key) != 0)
            return false;
        if (waitFor(done, std::chrono::milliseconds(1000)))
            return true;
    }
    return false;
}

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
    const size_t start = size_t(header.tellg()) + 1;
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
    for (const char* name : { "ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "TSAN_OPTIONS" })
        if (const char* value = std::getenv(name))
            options.push_back(std::string(name) + "=" + value);
    return options;
}

bool HeadlessSway::waitFor(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const Clock::time_point deadline = Clock::now() + timeout;
    for (;;) {
        if (condition())
            return true;
        if (Clock::now() >= deadline)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
