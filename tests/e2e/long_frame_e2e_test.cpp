// A frame that lasts very long (Speed=100000, as a hand-edited settings file
// may give it): a termination signal still ends the saver at once, in order,
// on the X display of the test command.

#include "e2e_support.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <string>

using namespace e2e;
namespace fs = std::filesystem;

namespace {

bool waitFor(const std::function<bool()>& condition, int timeoutMs)
{
    for (int waited = 0;; waited += 20) {
        if (condition())
            return true;
        if (waited >= timeoutMs)
            return false;
        SleepMs(20);
    }
}

} // namespace

TEST(LongFrame, ATerminationSignalEndsItWithoutWaitingForTheFrame)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
    Installation install;
    install.writeSettings("[Lumero32]\nSpeed=100000\n");
    for (int signal : { SIGTERM, SIGINT, SIGHUP }) {
        SCOPED_TRACE(signal);
        // The statistics file's companion appears once the first frame is on
        // the server: from then on the saver waits out its 100 s frame.
        const fs::path stats = install.folder() / ("stats-" + std::to_string(signal));
        Process saver(install.program(), { "/s" }, { "LUMERO_FRAME_STATS=" + stats.string() });
        ASSERT_TRUE(waitFor([&] { return fs::exists(stats.string() + ".first"); }, 10000))
            << "the first frame did not reach the server; " << saver.standardError();
        kill(saver.pid(), signal);
        // Far below the frame's 100 s, far above what the end takes.
        EXPECT_EQ(saver.waitForExit(20000), 0) << "the signal did not end the frame's wait";
    }
}
