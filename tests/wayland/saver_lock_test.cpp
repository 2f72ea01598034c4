/*
 * Tests SaverLock, which lets one process hold the saver's lock per compositor in a folder, where
 * a socket's bare name and its path in that folder name the same compositor. Each test gets its
 * own temporary folder, so lock files never carry over between tests.
 */
#include "platform/wayland/saver_lock.h"
#include "tests/support/temp_folder.h"

#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace platform;

namespace {

class SaverLockTest : public testing::Test {
protected:
    void SetUp() override { folder = temp.string(); }

    test_support::TempFolder temp { "lumero32-lock" };
    std::string folder;
};

TEST_F(SaverLockTest, OneHolderPerCompositorUntilItGoes)
{
    std::optional<SaverLock> first = SaverLock::acquire(folder, "wayland-1");
    ASSERT_TRUE(first.has_value());
    // The preset shows that acquire writes the error even when the lock is only held.
    std::string error = "unchanged";
    EXPECT_FALSE(SaverLock::acquire(folder, "wayland-1", &error).has_value());
    EXPECT_EQ(error, ""); // held, not broken
    // The same compositor named by its socket's path, and another compositor.
    EXPECT_FALSE(SaverLock::acquire(folder, folder + "/wayland-1").has_value());
    EXPECT_TRUE(SaverLock::acquire(folder, "wayland-2").has_value());
    // Destroying the holder frees the lock for the next acquire.
    first.reset();
    EXPECT_TRUE(SaverLock::acquire(folder, "wayland-1").has_value());
}

TEST_F(SaverLockTest, ACrashedHolderLeavesNothingThatBlocks)
{
    const pid_t holder = fork();
    if (holder == 0) {
        std::optional<SaverLock> lock = SaverLock::acquire(folder, "wayland-1");
        // _exit skips the test process's exit handlers in the child; the parent then sees an exit
        // rather than a signal and fails.
        if (!lock)
            _exit(1);
        raise(SIGKILL); // no destructor runs
    }
    int status = 0;
    ASSERT_EQ(waitpid(holder, &status, 0), holder);
    ASSERT_TRUE(WIFSIGNALED(status));
    // The lock file survives the killed holder, yet acquire still succeeds.
    EXPECT_TRUE(std::filesystem::exists(SaverLock::pathFor(folder, "wayland-1")));
    EXPECT_TRUE(SaverLock::acquire(folder, "wayland-1").has_value());
}

TEST_F(SaverLockTest, AFolderThatCannotHoldTheFileSaysWhy)
{
    std::string error;
    EXPECT_FALSE(SaverLock::acquire(folder + "/missing", "wayland-1", &error).has_value());
    // The error names the lock's full path, built as folder/lumero32-saver-<name>.lock.
    EXPECT_NE(error.find(folder + "/missing/lumero32-saver-wayland-1.lock"), std::string::npos) << error;
}

} // namespace
