// The Win32 application loop: the idle handler and its done flag, and the
// frame's wait, on the thread's own message queue.

#include "platform/ui/application.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// A thread timer whose messages run a function when they are dispatched.
class ThreadTimer {
public:
    ThreadTimer(UINT intervalMs, std::function<void()> onTick)
    {
        s_onTick = std::move(onTick);
        m_id = ::SetTimer(nullptr, 0, intervalMs, &ThreadTimer::tick);
    }
    ~ThreadTimer()
    {
        ::KillTimer(nullptr, m_id);
        s_onTick = nullptr;
    }

private:
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (s_onTick)
            s_onTick();
    }
    static inline std::function<void()> s_onTick;
    UINT_PTR m_id = 0;
};

class ApplicationTest : public testing::Test {
protected:
    void SetUp() override
    {
        // A quit message left by an earlier test would end this one's loop.
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { }
        m_app = std::make_unique<platform::Application>(m_argc, nullptr);
    }
    void TearDown() override { m_app.reset(); }
    platform::Application& app() { return *m_app; }

private:
    int m_argc = 0;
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
    EXPECT_TRUE(firstFlag) << "the handler must receive done = true";
    EXPECT_EQ(calls, 5);
    EXPECT_TRUE(app().Terminated());
}

TEST_F(ApplicationTest, IdleHandlerThatLeavesDoneTrueWaitsForTheNextMessage)
{
    int calls = 0;
    int ticks = 0;
    ThreadTimer timer(20, [&] {
        if (++ticks == 3)
            platform::Application::Terminate();
    });
    app().SetIdleHandler([&](bool&) { ++calls; });
    app().Run();
    EXPECT_LE(calls, ticks + 2) << "the loop ran the handler without a message";
    EXPECT_GE(calls, 1);
}

TEST_F(ApplicationTest, DispatchAndWaitNeverRunTheIdleHandler)
{
    int idleCalls = 0;
    int ticks = 0;
    app().SetIdleHandler([&](bool&) { ++idleCalls; });
    ThreadTimer timer(1, [&] { ++ticks; });
    for (int i = 0; i < 100 && ticks == 0; ++i)
        app().WaitForMessages(5);
    app().ProcessMessages();
    app().WaitForMessages(0);
    EXPECT_GT(ticks, 0);
    EXPECT_EQ(idleCalls, 0);
}

TEST_F(ApplicationTest, WaitReturnsWhenAMessageArrivesAndSeesTheQuitMessage)
{
    bool arrived = false;
    ThreadTimer timer(10, [&] { arrived = true; });
    // A deadline far away: only the message can end this wait in time.
    for (int i = 0; i < 100 && !arrived; ++i)
        app().WaitForMessages(60000);
    EXPECT_TRUE(arrived);

    // The close command posts the quit message; a frame's wait takes it in.
    ::PostQuitMessage(0);
    app().WaitForMessages(60000);
    EXPECT_TRUE(app().Terminated());
}
