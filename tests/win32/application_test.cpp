// The Win32 application loop's own part: the quit message.

#include "platform/ui/application.h"
#include "tests/platform/queue_timer.h"

#include <windows.h>

#include <gtest/gtest.h>

// The close command posts the quit message; a frame's wait takes it in.
TEST(ApplicationWin32Test, AFramesWaitSeesTheQuitMessage)
{
    testing_support::PrepareTestApplication();
    int argc = 0;
    platform::Application app(argc, nullptr);
    ::PostQuitMessage(0);
    app.waitForMessages(60000);
    EXPECT_TRUE(app.terminated());
}
