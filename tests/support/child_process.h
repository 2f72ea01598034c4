#pragma once

// A child process of a test: started with its own arguments and additions to
// the environment, its standard error kept in a file, and always reaped,
// killed first if it still runs when the test lets it go.

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

class ChildProcess {
public:
    ChildProcess(const std::filesystem::path& program, const std::vector<std::string>& args,
        const std::vector<std::string>& extraEnvironment = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    // The exit code (128 + the signal for a signal) once the process has
    // ended within the time, else nothing.
    std::optional<int> waitForExit(std::chrono::milliseconds timeout);
    std::optional<int> waitForExit(int timeoutMs) { return waitForExit(std::chrono::milliseconds(timeoutMs)); }
    bool running();
    int pid() const { return m_pid; }
    std::string standardError() const;

private:
    int m_pid = -1;
    std::optional<int> m_exitCode;
    std::filesystem::path m_stderrFile;
};

} // namespace test_support
