/*
 * Runs a private PulseAudio server in a temporary folder, records its null sink's monitor with
 * parec, and judges the recorded 16-bit samples. PulseServer writes a startup script into its
 * folder and starts the server with a private environment, sending its output to a log there. It
 * then polls the folder's native socket until the socket accepts a connection, the process ends or
 * ten seconds pass. MonitorCapture takes address() and folder() from a running server and writes
 * its recording into that folder, which the server's destructor removes, so finish() must come
 * before the server goes. WriteToneWav makes test input, and MeasureLoudness and PowerShareAt
 * measure what was recorded.
 */
#include "tests/sound/pulse_server.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace soundtest {

namespace {

    constexpr const char* SinkName = "lumero_test";
    constexpr auto StartTimeout = std::chrono::seconds(10);

    std::filesystem::path makeTempFolder()
    {
        // mkdtemp replaces the trailing XXXXXX in place and creates the folder, so the pattern
        // itself becomes the unique path; an empty path reports failure.
        std::string pattern = (std::filesystem::temp_directory_path() / "lumero-pulse-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            return {};
        return pattern;
    }

    pid_t spawn(
        const std::vector<std::string>& args, const std::vector<std::string>& env, const std::filesystem::path& output)
    {
        // The pointer arrays borrow the buffers of args and env, which the caller keeps alive
        // until posix_spawnp returns.
        std::vector<char*> argv;
        for (const auto& arg : args)
            argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        std::vector<char*> envp;
        for (const auto& entry : env)
            envp.push_back(const_cast<char*>(entry.c_str()));
        envp.push_back(nullptr);

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // The child's standard output is opened on the file and standard error is then duplicated
        // from it, so both streams land in the one file; the order matters.
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
        pid_t pid = -1;
        // -1 is the no-process marker that every caller and endProcess test with <= 0.
        if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        return pid;
    }

    void endProcess(pid_t pid, int signal)
    {
        // kill with 0 or a negative pid would signal a whole process group, so markers of no
        // process are skipped here.
        if (pid <= 0)
            return;
        kill(pid, signal);
        int status = 0;
        // Waiting reaps the child so it leaves no zombie; the wait is retried only when a signal
        // interrupts it.
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) { }
    }

    bool canConnect(const std::filesystem::path& socketPath)
    {
        int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        if (fd < 0)
            return false;
        sockaddr_un address {};
        address.sun_family = AF_UNIX;
        std::string path = socketPath.string();
        // At most size-1 bytes are copied into the zeroed sun_path, so a terminating zero always
        // remains; a longer path is cut short.
        path.copy(address.sun_path, sizeof(address.sun_path) - 1);
        bool connected = connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0;
        close(fd);
        return connected;
    }

    std::string readText(const std::filesystem::path& path)
    {
        std::ifstream in(path);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

} // namespace

bool HaveProgram(const std::string& name)
{
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    // Using <= also tries the empty entry after a trailing colon: for "/a:" it tries "/a/name",
    // then just "name" in the current folder.
    while (start <= folders.size()) {
        size_t end = folders.find(':', start);
        if (end == std::string::npos)
            end = folders.size();
        auto candidate = std::filesystem::path(folders.substr(start, end - start)) / name;
        if (access(candidate.c_str(), X_OK) == 0)
            return true;
        start = end + 1;
    }
    return false;
}

PulseServer::PulseServer()
{
    m_folder = makeTempFolder();
    if (m_folder.empty()) {
        m_failure = "cannot make a temporary folder";
        return;
    }
    std::filesystem::create_directories(m_folder / "runtime");
    auto script = m_folder / "server.pa";
    // Anonymous auth lets clients connect without a cookie, and the default sink sends any
    // player's sound into the null sink.
    std::ofstream(script) << "load-module module-null-sink sink_name=" << SinkName << " rate=" << SampleRate
                          << " channels=1\n"
                          << "load-module module-native-protocol-unix auth-anonymous=1 socket="
                          << (m_folder / "native").string() << "\n"
                          << "set-default-sink " << SinkName << "\n";
    // The server gets a home and runtime folder of its own, no display and no
    // session bus, so that it neither meets nor disturbs a server of the user.
    std::vector<std::string> env = {
        "HOME=" + m_folder.string(),
        "XDG_RUNTIME_DIR=" + (m_folder / "runtime").string(),
        "PULSE_RUNTIME_PATH=" + (m_folder / "runtime").string(),
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
        std::string("PATH=") + (std::getenv("PATH") ? std::getenv("PATH") : "/usr/bin:/bin"),
    };
    // -n skips the default script, so only the modules loaded by this script run.
    m_pid = spawn({ "pulseaudio", "-n", "--daemonize=no", "--exit-idle-time=-1", "--use-pid-file=no",
                      "--disable-shm=yes", "--system=false", "--log-target=stderr", "-F", script.string() },
        env, m_folder / "server.log");
    if (m_pid <= 0) {
        m_failure = "cannot start pulseaudio";
        return;
    }
    auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (!canConnect(m_folder / "native")) {
        int status = 0;
        // With WNOHANG, waitpid returns the pid only once the server has ended, and it reaps it;
        // m_pid is cleared so the destructor signals no reused pid.
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            m_pid = -1;
            m_failure = "pulseaudio ended at start:\n" + readText(m_folder / "server.log");
            return;
        }
        // On a timeout m_pid stays set, so the destructor still ends the running server.
        if (std::chrono::steady_clock::now() > deadline) {
            m_failure = "pulseaudio did not open its socket:\n" + readText(m_folder / "server.log");
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

PulseServer::~PulseServer()
{
    endProcess(m_pid, SIGTERM);
    if (!m_folder.empty()) {
        std::error_code error;
        // The error_code form keeps the destructor from throwing.
        std::filesystem::remove_all(m_folder, error);
    }
}

std::string PulseServer::address() const { return "unix:" + (m_folder / "native").string(); }

MonitorCapture::MonitorCapture(const PulseServer& server)
{
    static int count = 0;
    // The counter is shared by all servers, so each capture in one folder gets its own file.
    m_file = server.folder() / ("capture-" + std::to_string(++count) + ".raw");
    std::vector<std::string> env = {
        "PULSE_SERVER=" + server.address(),
        "HOME=" + server.folder().string(),
        "DBUS_SESSION_BUS_ADDRESS=disabled:",
    };
    // A short latency makes the null sink work in small blocks, so that the
    // recording follows the sounds closely and they end on time.
    m_pid = spawn({ "parec", "-d", std::string(SinkName) + ".monitor", "--raw", "--format=s16le",
                      "--rate=" + std::to_string(SampleRate), "--channels=1", "--latency-msec=10" },
        env, m_file);
    if (m_pid <= 0)
        return;
    auto deadline = std::chrono::steady_clock::now() + StartTimeout;
    while (std::chrono::steady_clock::now() < deadline) {
        std::error_code error;
        // On error file_size returns -1 cast to an unsigned type, which is above zero, so the
        // error must be checked as well.
        if (std::filesystem::file_size(m_file, error) > 0 && !error) {
            m_started = true;
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

MonitorCapture::~MonitorCapture() { endProcess(m_pid, SIGINT); }

std::vector<std::int16_t> MonitorCapture::finish()
{
    // parec is stopped and waited for before the file is read, so all its output has been written.
    endProcess(m_pid, SIGINT);
    m_pid = -1;
    std::ifstream in(m_file, std::ios::binary);
    std::string bytes(std::istreambuf_iterator<char>(in), {});
    // An odd trailing byte is dropped. Samples are little-endian: bytes 0x18 0xFC give 0xFC18,
    // which is -1000.
    std::vector<std::int16_t> samples(bytes.size() / 2);
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = static_cast<std::int16_t>(
            static_cast<unsigned char>(bytes[2 * i]) | (static_cast<unsigned char>(bytes[2 * i + 1]) << 8));
    return samples;
}

void WriteToneWav(const std::filesystem::path& path, double frequency, double seconds)
{
    // The count is truncated: 0.5 s gives 22050 samples and 44100 data bytes.
    auto count = static_cast<std::uint32_t>(seconds * SampleRate);
    std::uint32_t dataBytes = count * 2;
    std::ofstream out(path, std::ios::binary);
    auto put32 = [&](std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
    };
    auto put16 = [&](std::uint16_t v) {
        out.put(static_cast<char>(v & 0xFF));
        out.put(static_cast<char>(v >> 8));
    };
    out.write("RIFF", 4);
    // The RIFF size counts everything after this field: 4 bytes for "WAVE", the 24-byte fmt chunk
    // and the 8-byte data header, which sum to 36, plus the data.
    put32(36 + dataBytes);
    out.write("WAVEfmt ", 8);
    put32(16);
    put16(1); // PCM
    put16(1); // mono
    put32(SampleRate);
    put32(SampleRate * 2);
    put16(2);
    put16(16);
    out.write("data", 4);
    put32(dataBytes);
    for (std::uint32_t i = 0; i < count; ++i)
        put16(static_cast<std::uint16_t>(
            static_cast<std::int16_t>(12000 * std::sin(2 * M_PI * frequency * i / SampleRate))));
}

Loudness MeasureLoudness(const std::vector<std::int16_t>& samples)
{
    // 441 samples make one 10 ms window, which is why each loud window adds 0.01 s; leftover
    // samples shorter than a window are ignored.
    constexpr size_t window = SampleRate / 100;
    constexpr int threshold = 1000;
    // A gap shorter than this, such as a dropout on a loaded machine, does
    // not split a sound in two.
    constexpr int gapWindows = 5;
    Loudness result;
    // Starting at gapWindows makes the first loud window count as a burst. Loud 3, quiet 4, loud 2
    // gives one burst of 0.05 s; with 5 quiet windows it gives two bursts.
    int quietWindows = gapWindows;
    for (size_t start = 0; start + window <= samples.size(); start += window) {
        int peak = 0;
        for (size_t i = start; i < start + window; ++i)
            peak = std::max(peak, std::abs(static_cast<int>(samples[i])));
        if (peak > threshold) {
            result.seconds += 0.01;
            if (quietWindows >= gapWindows)
                ++result.bursts;
            quietWindows = 0;
        } else {
            ++quietWindows;
        }
    }
    return result;
}

double PowerShareAt(const std::vector<std::int16_t>& samples, double frequency)
{
    // Goertzel over 100 ms blocks that hold sound, and the median of their
    // shares: silence, and blocks that a sound only begins or ends in, would
    // dilute the share.
    constexpr size_t block = SampleRate / 10;
    std::vector<double> shares;
    for (size_t start = 0; start + block <= samples.size(); start += block) {
        double energy = 0;
        double s1 = 0, s2 = 0;
        double coefficient = 2 * std::cos(2 * M_PI * frequency / SampleRate);
        for (size_t i = start; i < start + block; ++i) {
            double x = samples[i];
            energy += x * x;
            double s0 = x + coefficient * s1 - s2;
            s2 = s1;
            s1 = s0;
        }
        // Blocks with a mean square below 1000²/4, an RMS below 500, count as silence and are
        // skipped.
        if (energy < 1000.0 * 1000.0 * block / 4)
            continue;
        double power = s1 * s1 + s2 * s2 - coefficient * s1 * s2;
        // For a pure sine of amplitude A at the frequency, the power is about (A·N/2)² and the
        // energy about N·A²/2, so the share comes out at 1.
        shares.push_back(2 * power / (block * energy));
    }
    if (shares.empty())
        return 0;
    // nth_element puts the middle element (the upper one of two for an even count) at size/2
    // without a full sort.
    std::nth_element(shares.begin(), shares.begin() + shares.size() / 2, shares.end());
    return shares[shares.size() / 2];
}

} // namespace soundtest
