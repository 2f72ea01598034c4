/*
 * Starts Xvfb as a child with its -displayfd on descriptor 3, which is the write end of a pipe. It
 * then reads the display number from the pipe until a newline arrives or the deadline passes. The
 * result is either m_display (":N") or a message in m_error. A child that started but gave no
 * number keeps its pid, so the destructor still stops it: first SIGTERM, then SIGKILL after ten
 * seconds, then reaping. running and sizeKb read the child's /proc status file.
 */
#include "tests/support/xvfb.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

Xvfb::Xvfb(const std::string& screen, long limitKb, const std::vector<std::string>& extraArguments,
    std::chrono::milliseconds deadline)
{
    // Made before fork: only async-signal-safe calls between fork and exec.
    std::vector<std::string> arguments
        = { "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", screen };
    arguments.insert(arguments.end(), extraArguments.begin(), extraArguments.end());
    std::vector<char*> argv;
    for (std::string& argument : arguments)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    int fds[2];
    if (pipe(fds) != 0) {
        m_error = "no pipe for -displayfd";
        return;
    }
    m_pid = fork();
    // Runs in the child only; everything here until exec uses the argv prepared above.
    if (m_pid == 0) {
        // The server goes with the test program, however that ends (a
        // CTest timeout kills only the program).
        prctl(PR_SET_PDEATHSIG, SIGKILL);
        close(fds[0]);
        // When the write end already is 3, dup2 would do nothing, and the close would then take
        // away the server's -displayfd.
        if (fds[1] != 3) {
            dup2(fds[1], 3);
            close(fds[1]);
        }
        if (limitKb > 0) {
            // Sets the soft and hard limits to the same value, converted from KiB to bytes. For
            // example, 262144 becomes 256 MiB.
            const rlimit limit { rlim_t(limitKb) * 1024, rlim_t(limitKb) * 1024 };
            setrlimit(RLIMIT_AS, &limit);
        }
        // Its complaints about fonts and extensions are no concern of a test.
        const int null = ::open("/dev/null", O_WRONLY);
        if (null >= 0)
            dup2(null, 2);
        execvp("Xvfb", argv.data());
        // Reached only when exec fails; 127 is the status shells use for a command they cannot
        // run.
        _exit(127);
    }
    // The parent drops its write end, so a read returns end of file once Xvfb exits without
    // writing.
    close(fds[1]);
    if (m_pid < 0) {
        close(fds[0]);
        m_error = "cannot fork for Xvfb";
        return;
    }
    std::string number;
    const auto end = std::chrono::steady_clock::now() + deadline;
    for (char c = 0; c != '\n';) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now());
        pollfd ready { fds[0], POLLIN, 0 };
        // Each poll gets only the time that remains. Once the deadline has passed, poll is not
        // called, and the result of 0 counts as a timeout.
        const int polled = left.count() > 0 ? poll(&ready, 1, int(left.count())) : 0;
        // A signal interrupting poll is retried, with the remaining time computed again.
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0) {
            m_error = "Xvfb gave no display number within " + std::to_string(deadline.count()) + " ms";
            break;
        }
        if (read(fds[0], &c, 1) != 1) {
            m_error = "Xvfb ended before it gave a display number";
            break;
        }
        if (c != '\n')
            number += c;
    }
    close(fds[0]);
    // For example, "1\n" gives ":1". On any error, m_display stays empty, so started() is false.
    if (m_error.empty() && !number.empty())
        m_display = ":" + number;
}

Xvfb::~Xvfb()
{
    // -1 when the pipe or fork failed; nothing was started then.
    if (m_pid <= 0)
        return;
    kill(m_pid, SIGTERM);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // WNOHANG returns 0 while the child runs. Once it is reaped, or waitpid fails, the loop ends.
    while (waitpid(m_pid, nullptr, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
}

bool Xvfb::running() const
{
    if (m_pid <= 0)
        return false;
    // A zombie is not running: its state in /proc says Z.
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string key, value;
    // Reads the file as key and value pairs. A file that cannot be opened, such as one for a
    // process already reaped, gives false.
    while (status >> key >> value)
        if (key == "State:")
            return value != "Z";
    return false;
}

long Xvfb::sizeKb() const
{
    std::ifstream status("/proc/" + std::to_string(m_pid) + "/status");
    std::string key;
    // Scans tokens up to "VmSize:" and reads the number after it. A missing file, or a zombie
    // whose status has no VmSize line, gives 0.
    while (status >> key) {
        long value = 0;
        if (key == "VmSize:" && status >> value)
            return value;
    }
    return 0;
}

} // namespace test_support
