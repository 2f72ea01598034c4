// The application loop on every platform: the idle handler and its done flag,
// and the frame's wait, with ticks arriving as messages on the queue.

#include "platform/ui/application.h"
#include "platform/ui/message_box.h"
#include "tests/platform/queue_timer.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

using testing_support::QueueTimer;

namespace {

class ApplicationTest : public testing::Test {
protected:
    // A loop that was told to end stays ended, so every test gets its own.
    void SetUp() override
    {
        testing_support::PrepareTestApplication();
        m_app = std::make_unique<platform::Application>(m_argc, m_argv);
    }
    void TearDown() override { m_app.reset(); }
    platform::Application& app() { return *m_app; }

private:
    char m_name[17] = "application_test";
    char* m_argv[2] = { m_name, nullptr };
    int m_argc = 1;
    std::unique_ptr<platform::Application> m_app;
};

} // namespace

TEST_F(ApplicationTest, IdleHandlerRunsAgainWhileItLeavesDoneFalseAndTheLoopEndsOnTerminate)
{
    int calls = 0;
    bool firstFlag = false;
    app().setIdleHandler([&](bool& done) {
        if (calls++ == 0)
            firstFlag = done;
        done = false;
        if (calls == 5)
            platform::Application::terminate();
    });
    app().run();
    app().setIdleHandler(nullptr);
    EXPECT_TRUE(firstFlag) << "the handler must receive done = true";
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(app().terminated());
}

// A handler that leaves done true: the loop blocks until a message arrives,
// so the handler runs once per message and not in a busy loop.
TEST_F(ApplicationTest, IdleHandlerThatLeavesDoneTrueWaitsForTheNextMessage)
{
    int calls = 0;
    int ticks = 0;
    QueueTimer timer(20, [&] {
        if (++ticks == 3)
            platform::Application::terminate();
    });
    app().setIdleHandler([&](bool&) { ++calls; });
    app().run();
    app().setIdleHandler(nullptr);
    EXPECT_LE(calls, ticks + 2) << "the loop ran the handler without a message";
    EXPECT_GE(calls, 1);
}

TEST_F(ApplicationTest, DispatchAndWaitNeverRunTheIdleHandler)
{
    int idleCalls = 0;
    int ticks = 0;
    app().setIdleHandler([&](bool&) { ++idleCalls; });
    QueueTimer timer(1, [&] { ++ticks; });
    for (int i = 0; i < 100 && ticks == 0; ++i)
        app().waitForMessages(5);
    app().processMessages();
    app().waitForMessages(0);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(idleCalls, 0);
    app().setIdleHandler(nullptr);
}

TEST_F(ApplicationTest, WaitReturnsEarlyWhenAMessageArrives)
{
    bool arrived = false;
    QueueTimer timer(10, [&] { arrived = true; });
    // A deadline far away: only the message can end this wait in time.
    for (int i = 0; i < 100 && !arrived; ++i)
        app().waitForMessages(60000);
    EXPECT_TRUE(arrived);
}

// The one guard around event handlers, on every platform: an error ends the
// handler only and shows in the application's error box; nothing escapes.
TEST_F(ApplicationTest, TheHandlerGuardShowsEveryErrorInTheApplicationsBoxAndLetsNothingEscape)
{
    std::vector<platform::MessageRequest> shown;
    platform::ScopedMessageResponder responder([&shown](const platform::MessageRequest& request) {
        shown.push_back(request);
        return platform::MessageAnswer::Ok;
    });
    app().setTitle("lumero32");
    bool ranOn = false;
    platform::RunGuarded([] { throw std::runtime_error("壊れました"); });
    platform::RunGuarded([] { throw 42; });
    platform::RunGuarded([&ranOn] { ranOn = true; });
    ASSERT_EQ(shown.size(), 2u);
    for (const platform::MessageRequest& request : shown) {
        EXPECT_EQ(request.kind, platform::MessageKind::Error);
        EXPECT_EQ(request.caption, "lumero32");
    }
    EXPECT_EQ(shown[0].text, "壊れました.");
    EXPECT_EQ(shown[1].text, "Unknown error.");
    EXPECT_TRUE(ranOn);
}
