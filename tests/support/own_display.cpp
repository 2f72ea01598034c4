// Gives a test program an X server of its own (Xvfb, 1024 x 768) for as long
// as its tests run. CTest runs each discovered case as a process of its own,
// so every case gets a fresh server: cases that read the whole screen, press
// keys, or run a screen-saver daemon never see another case's windows, and
// CTest can run them side by side. Linked into the test programs that would
// otherwise take the display of whoever started them.

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <sstream>
#include <string>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// Xvfb on the path, as the shell would find it.
bool xvfbInstalled()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && access((folder + "/Xvfb").c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

class OwnDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        if (!xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
        char pattern[] = "/tmp/lumero-xvfb-XXXXXX.log";
        int log = mkstemps(pattern, 4);
        ASSERT_GE(log, 0) << "no log file for Xvfb: " << std::strerror(errno);
        m_log = pattern;
        int fds[2];
        ASSERT_EQ(pipe2(fds, O_CLOEXEC), 0) << std::strerror(errno);
        m_server = fork();
        ASSERT_GE(m_server, 0) << std::strerror(errno);
        if (m_server == 0) {
            // The server goes with the test program, however that ends (a
            // CTest timeout kills only the program).
            prctl(PR_SET_PDEATHSIG, SIGKILL);
            dup2(fds[1], 3);
            dup2(log, 1);
            dup2(log, 2);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", "1024x768x24",
                static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        close(log);
        // -displayfd: the number is written once the server takes
        // connections. A loaded machine may take seconds to start it.
        const auto deadline = Clock::now() + std::chrono::seconds(60);
        std::string number;
        bool ended = false;
        while (!ended && Clock::now() < deadline) {
            pollfd wait { fds[0], POLLIN, 0 };
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
            if (poll(&wait, 1, static_cast<int>(left.count()) + 1) <= 0)
                continue;
            char c = 0;
            ended = read(fds[0], &c, 1) != 1 || c == '\n';
            if (!ended)
                number += c;
        }
        close(fds[0]);
        ASSERT_FALSE(number.empty()) << "Xvfb gave no display number within 60 s; its output:\n" << logText();
        setenv("DISPLAY", (":" + number).c_str(), 1);
    }

    void TearDown() override
    {
        if (m_server > 0) {
            kill(m_server, SIGTERM);
            const auto deadline = Clock::now() + std::chrono::seconds(10);
            while (waitpid(m_server, nullptr, WNOHANG) == 0) {
                if (Clock::now() > deadline) {
                    kill(m_server, SIGKILL);
                    waitpid(m_server, nullptr, 0);
                    break;
                }
                const timespec pause { 0, 10'000'000 };
                nanosleep(&pause, nullptr);
            }
        }
        if (!m_log.empty())
            std::filesystem::remove(m_log);
    }

private:
    std::string logText() const
    {
        std::ifstream in(m_log);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    pid_t m_server = -1;
    std::string m_log;
};

[[maybe_unused]] testing::Environment* const ownDisplay = testing::AddGlobalTestEnvironment(new OwnDisplay);

} // namespace
