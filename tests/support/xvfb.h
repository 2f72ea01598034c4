#pragma once

// An X server of a test's own: Xvfb, started with -displayfd and waited for
// on that descriptor (it writes the display number once it accepts
// clients), stopped and reaped when this ends.

#include <chrono>
#include <string>
#include <vector>

namespace test_support {

class Xvfb {
public:
    // A screen of this size ("1024x768x24"); its address space limited to
    // limitKb when above 0; more arguments for the server after the usual.
    explicit Xvfb(const std::string& screen = "1024x768x24", long limitKb = 0,
        const std::vector<std::string>& extraArguments = {},
        std::chrono::milliseconds deadline = std::chrono::seconds(30));
    ~Xvfb();
    Xvfb(const Xvfb&) = delete;
    Xvfb& operator=(const Xvfb&) = delete;

    bool started() const { return !m_display.empty(); }
    // ":N", or empty when the server did not start; why is in error().
    const std::string& display() const { return m_display; }
    const std::string& error() const { return m_error; }
    // Whether the server process still runs.
    bool running() const;
    // The server's address space now (VmSize), in kilobytes; 0 once it is gone.
    long sizeKb() const;

private:
    int m_pid = -1;
    std::string m_display;
    std::string m_error;
};

} // namespace test_support
