#pragma once

// An X server of the test's own (Xvfb, 1024 x 768 unless asked otherwise), so that no saver or
// dialog of another test on a shared display gets in the way, optionally with
// a window manager (openbox) on it.

#include "tests/support/xvfb.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class PrivateDisplay {
public:
    explicit PrivateDisplay(const char* screen = "1024x768x24")
        : m_server(screen)
    {
    }
    ~PrivateDisplay()
    {
        if (m_windowManager > 0) {
            kill(m_windowManager, SIGTERM);
            waitpid(m_windowManager, nullptr, 0);
        }
        if (!m_readyFile.empty())
            std::remove(m_readyFile.c_str());
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Empty when the server did not start.
    const std::string& name() const { return m_server.display(); }

    // Starts openbox on the display; the caller waits until it has started.
    void startWindowManager()
    {
        static int started = 0;
        m_readyFile = "/tmp/lumero-openbox-" + std::to_string(getpid()) + "-" + std::to_string(++started);
        const std::string touch = "touch " + m_readyFile;
        m_windowManager = fork();
        if (m_windowManager == 0) {
            setenv("DISPLAY", name().c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", "--startup", touch.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }

    // Whether openbox has started: it runs its start-up command once it
    // manages every window that maps (its check window on the root comes
    // earlier, before it takes the windows' map requests).
    bool windowManagerStarted() const { return !m_readyFile.empty() && access(m_readyFile.c_str(), F_OK) == 0; }

private:
    test_support::Xvfb m_server;
    pid_t m_windowManager = -1;
    std::string m_readyFile;
};
