#pragma once

// An X server of the test's own (Xvfb, 1024 x 768 unless asked otherwise), so that no saver or
// dialog of another test on a shared display gets in the way, optionally with
// a window manager (openbox) on it.

#include <csignal>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

class PrivateDisplay {
public:
    explicit PrivateDisplay(const char* screen = "1024x768x24")
    {
        int fds[2];
        if (pipe(fds) != 0)
            return;
        m_server = fork();
        if (m_server == 0) {
            close(fds[0]);
            if (fds[1] != 3)
                dup2(fds[1], 3);
            execlp("Xvfb", "Xvfb", "-displayfd", "3", "-noreset", "-nolisten", "tcp", "-screen", "0", screen,
                static_cast<char*>(nullptr));
            _exit(127);
        }
        close(fds[1]);
        std::string number;
        char c = 0;
        while (read(fds[0], &c, 1) == 1 && c != '\n')
            number += c;
        close(fds[0]);
        if (!number.empty())
            m_name = ":" + number;
    }
    ~PrivateDisplay()
    {
        stop(m_windowManager);
        stop(m_server);
    }
    PrivateDisplay(const PrivateDisplay&) = delete;
    PrivateDisplay& operator=(const PrivateDisplay&) = delete;

    // Empty when the server did not start.
    const std::string& name() const { return m_name; }

    // Starts openbox on the display; the caller waits until it manages it.
    void startWindowManager()
    {
        m_windowManager = fork();
        if (m_windowManager == 0) {
            setenv("DISPLAY", m_name.c_str(), 1);
            execlp("openbox", "openbox", "--sm-disable", static_cast<char*>(nullptr));
            _exit(127);
        }
    }

private:
    static void stop(pid_t child)
    {
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
    }

    pid_t m_server = -1;
    pid_t m_windowManager = -1;
    std::string m_name;
};
