#pragma once

// Another program's children, for tests of a program that starts one (the
// idle launcher and its saver), whoever started that program.

#include <cerrno>
#include <fstream>
#include <optional>
#include <signal.h>
#include <string>

namespace test_support {

// The first child of `pid` while it has one (the kernel's list of its main
// thread's children).
inline std::optional<int> FirstChildOf(int pid)
{
    std::ifstream children("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    int child = 0;
    if (children >> child)
        return child;
    return std::nullopt;
}

// Whether no process of that id exists any more (ended and reaped).
inline bool ProcessGone(int pid) { return kill(pid, 0) != 0 && errno == ESRCH; }

} // namespace test_support
