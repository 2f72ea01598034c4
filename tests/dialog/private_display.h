#pragma once

// An X server of the test's own (Xvfb, 1024 x 768), so that no saver or
// dialog of another test on a shared display gets in the way, optionally with
// a window manager (openbox) on it.

#include "tests/support/xvfb.h"

#include <csignal>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class PrivateDisplay {
public:
    PrivateDisplay() = default;
    ~PrivateDisplay()
    {
        if (m_windowManager > 0) {
            kill(m_windowManager, SIGTERM);
            waitpid(m_windowManager, nullptr, 0);
        }
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Empty when the server did not start.
    const std::string& name() const { return m_server.display(); }

    // Starts openbox on the display; the caller waits until it manages it.
    void startWindowManager()
    {
        m_windowManager = fork();
        if (m_windowManager == 0) {
            setenv("DISPLAY", name().c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

private:
    test_support::Xvfb m_server;
    pid_t m_windowManager = -1;
};
