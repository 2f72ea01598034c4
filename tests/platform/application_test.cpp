#include "platform/ui/application.h"

#include <QCoreApplication>
#include <QTimer>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class ApplicationTest : public testing::Test {
protected:
    // A loop that was told to end stays ended, so every test gets its own.
    void SetUp() override
    {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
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
    app().SetIdleHandler([&](bool& done) {
        if (calls++ == 0)
            firstFlag = done;
        done = false;
        if (calls == 5)
            platform::Application::Terminate();
    });
    app().Run();
    app().SetIdleHandler(nullptr);
    EXPECT_TRUE(firstFlag) << "the handler must receive done = true";
    EXPECT_EQ(calls, 5);
}

TEST_F(ApplicationTest, IdleHandlerThatLeavesDoneTrueWaitsForTheNextMessage)
{
    // Handler leaves done true: the loop blocks until a message arrives, so
    // the handler runs once per message and not in a busy loop.
    int calls = 0;
    int ticks = 0;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        if (++ticks == 3)
            platform::Application::Terminate();
    });
    timer.start(20);
    app().SetIdleHandler([&](bool&) { ++calls; });
    app().Run();
    app().SetIdleHandler(nullptr);
    EXPECT_LE(calls, ticks + 2);
    EXPECT_GE(calls, 1);
}

TEST_F(ApplicationTest, DispatchAndWaitNeverRunTheIdleHandler)
{
    int idleCalls = 0;
    app().SetIdleHandler([&](bool&) { ++idleCalls; });
    bool posted = false;
    QTimer::singleShot(0, [&] { posted = true; });
    app().ProcessMessages();
    app().WaitForMessages(5);
    app().WaitForMessages(0);
    EXPECT_TRUE(posted);
    EXPECT_EQ(idleCalls, 0);
    app().SetIdleHandler(nullptr);
}

TEST_F(ApplicationTest, WaitReturnsEarlyWhenAMessageArrives)
{
    bool arrived = false;
    QTimer::singleShot(10, [&] { arrived = true; });
    // A deadline far away: only the message can end this wait in time.
    for (int i = 0; i < 100 && !arrived; ++i)
        app().WaitForMessages(60000);
    EXPECT_TRUE(arrived);
}
