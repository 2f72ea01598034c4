/*
 * Starts a test's child with fork and execv and sends its standard error to a temporary file of
 * its own. Its exit is tracked so it is reaped once: waitForExit polls waitpid without blocking
 * and keeps the result in m_exitCode, and running() is a wait with zero timeout. The destructor
 * kills and reaps a child whose exit was never seen, then deletes the file.
 */
#include "tests/support/child_process.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace test_support {

namespace fs = std::filesystem;

ChildProcess::ChildProcess(
    const fs::path& program, const std::vector<std::string>& args, const std::vector<std::string>& extraEnvironment)
{
    // The pid and this counter keep the file names apart, across test processes and across
    // children of one process. The third child of pid 4242 writes "lumero-test-stderr-4242-3.txt".
    static int started = 0;
    m_stderrFile = fs::temp_directory_path()
        / ("lumero-test-stderr-" + std::to_string(getpid()) + "-" + std::to_string(++started) + ".txt");
    // Everything the child needs is made before fork: only async-signal-safe
    // calls between fork and exec.
    std::string path = program.string();
    // The copies give argv non-const char pointers into strings that stay alive until exec.
    std::vector<std::string> copies = args;
    std::vector<char*> argv { path.data() };
    for (auto& a : copies)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<std::string> environment = extraEnvironment;
    m_pid = fork();
    if (m_pid == 0) {
        FILE* err = std::freopen(m_stderrFile.c_str(), "w", stderr);
        (void)err;
        for (auto& assignment : environment)
            putenv(assignment.data());
        execv(path.c_str(), argv.data());
        // If execv fails, the child ends with 127, which waitForExit reports as the exit code.
        _exit(127);
    }
}

ChildProcess::~ChildProcess()
{
    // A child already reaped through waitForExit is not signalled again.
    if (m_pid > 0 && !m_exitCode) {
        kill(m_pid, SIGKILL);
        // SIGKILL cannot be ignored: this wait ends.
        waitpid(m_pid, nullptr, 0);
    }
    std::error_code ignored;
    fs::remove(m_stderrFile, ignored);
}

std::optional<int> ChildProcess::waitForExit(std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!m_exitCode && m_pid > 0) {
        int status = 0;
        if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
            // A signal is reported as 128 plus its number, so SIGKILL (9) gives 137.
            m_exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return m_exitCode;
}

bool ChildProcess::running() { return !waitForExit(std::chrono::milliseconds(0)).has_value(); }

std::string ChildProcess::standardError() const
{
    std::ifstream in(m_stderrFile);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

} // namespace test_support
