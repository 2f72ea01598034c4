/*
 * Forks a child that takes one screen snapshot to learn the screen's size, then caps its own
 * address space and snapshots again. The exit code tells the parent whether it got a snapshot, got
 * none, threw, or could not read the screen. The parent skips when there is no display or no
 * screen, and otherwise expects no snapshot.
 */
#include "platform/raster/surface.h"
#include "platform/ui/screen_snapshot.h"
#include "tests/sanitizers/sanitizer_build.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

// The process's address space now, in bytes.
rlim_t addressSpaceInUse()
{
    // VmSize is given in kB, so a line such as "VmSize:  123456 kB" parses to 123456 (stoull skips
    // the blanks and stops at " kB") and becomes 126418944 bytes. Returns 0 if the line is not
    // found.
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("VmSize:", 0) == 0)
            return rlim_t(std::stoull(line.substr(7))) * 1024;
    }
    return 0;
}

enum ChildResult { NoSnapshot = 0, Threw = 1, GotSnapshot = 2, NoScreen = 3 };

// With room for the server's image of the screen but not for a second copy,
// taking the snapshot gives none, and raises nothing.
TEST(ScreenSnapshotTest, WithoutTheMemoryForItThereIsNoSnapshotAndNoError)
{
    LUMERO_SKIP_UNDER_SHADOW_MEMORY_SANITIZER();
    if (!std::getenv("DISPLAY"))
        GTEST_SKIP() << "needs an X display";
    // Only the child gets the limit. _exit ends it without running atexit handlers, and its status
    // carries the ChildResult.
    pid_t child = ::fork();
    if (child == 0) {
        std::unique_ptr<platform::Surface> first = platform::SnapshotScreen();
        if (!first)
            ::_exit(NoScreen);
        // Four bytes a pixel: a 1920x1080 screen gives 8294400 bytes, so the limit leaves 12441600
        // bytes above current use.
        rlim_t screenBytes = rlim_t(first->width()) * rlim_t(first->height()) * 4;
        first.reset();
        rlimit limit { addressSpaceInUse() + screenBytes * 3 / 2, RLIM_INFINITY };
        ::setrlimit(RLIMIT_AS, &limit);
        try {
            ::_exit(platform::SnapshotScreen() ? GotSnapshot : NoSnapshot);
        } catch (...) {
            ::_exit(Threw);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    if (WEXITSTATUS(status) == NoScreen)
        GTEST_SKIP() << "the screen cannot be read";
    EXPECT_EQ(WEXITSTATUS(status), NoSnapshot);
}

} // namespace
