/*
 * Checks that SIGTERM, SIGINT and SIGHUP do not run the installed callback inside the signal
 * handler, but later, on the thread that dispatches platform::EventLoop. processEventsUntil drives
 * that loop in 20 ms waits. TearDown installs an empty callback, so a later signal never calls
 * into a finished test's lambda. Signals that arrive before the loop next runs are expected to
 * give a single call, and a third signal with the loop never run is expected to kill the process.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <thread>

#include "platform/linux/event_loop.h"
#include "platform/ui/termination_signals.h"

namespace {

using namespace std::chrono_literals;

// Runs the process's loop until done() holds or two seconds pass.
template <typename Done> void processEventsUntil(Done done)
{
    auto& loop = platform::EventLoop::instance();
    auto deadline = std::chrono::steady_clock::now() + 2s;
    // Each wait ends after at most 20 ms, so done() is rechecked often; the two-second deadline
    // keeps a missing call from hanging the test.
    while (!done() && std::chrono::steady_clock::now() < deadline)
        loop.waitAndDispatch(std::chrono::steady_clock::now() + 20ms);
}

struct SignalCase {
    const char* name;
    int signal;
    // Makes gtest print the case's signal name in messages instead of the struct's raw bytes.
    friend void PrintTo(const SignalCase& row, std::ostream* out) { *out << row.name; }
};

class TerminationSignalsTest : public ::testing::TestWithParam<SignalCase> {
protected:
    void TearDown() override { platform::InstallTerminationSignals({}); }
};

TEST_P(TerminationSignalsTest, SignalRunsTheCallbackFromTheEventLoopAndTheProcessLivesOn)
{
    int calls = 0;
    std::thread::id callingThread;
    platform::InstallTerminationSignals([&] {
        ++calls;
        callingThread = std::this_thread::get_id();
    });

    // std::raise runs the handler on this thread before returning, so calls must still be 0 right
    // after it.
    std::raise(GetParam().signal);
    EXPECT_EQ(calls, 0) << "the callback ran inside the signal handler";
    processEventsUntil([&] { return calls > 0; });
    EXPECT_EQ(calls, 1);
    // The callback must run on the test's own thread, the one dispatching the loop.
    EXPECT_EQ(callingThread, std::this_thread::get_id());

    // A second signal later is handled the same way.
    std::raise(GetParam().signal);
    processEventsUntil([&] { return calls > 1; });
    EXPECT_EQ(calls, 2);
}

INSTANTIATE_TEST_SUITE_P(Signals, TerminationSignalsTest,
    ::testing::Values(
        SignalCase { "SIGTERM", SIGTERM }, SignalCase { "SIGINT", SIGINT }, SignalCase { "SIGHUP", SIGHUP }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(TerminationSignalsBurstTest, SignalsBeforeTheNextEventProcessingGiveOneCall)
{
    int calls = 0;
    platform::InstallTerminationSignals([&] { ++calls; });
    std::raise(SIGTERM);
    std::raise(SIGHUP);
    processEventsUntil([&] { return calls > 0; });
    // A further 50 ms of dispatching after the first call gives any second call the chance to show
    // up.
    platform::EventLoop::instance().waitAndDispatch(std::chrono::steady_clock::now() + 50ms);
    EXPECT_EQ(calls, 1);
    platform::InstallTerminationSignals({});
}

TEST(TerminationSignalsDeathTest, ThirdUnhandledSignalEndsAHungProcess)
{
    // The threadsafe style runs the death test in a fresh run of the test binary instead of a
    // plain fork of a process that may already have threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Reaching std::exit(0) would mean the process survived three signals; the test requires death
    // by SIGTERM.
    EXPECT_EXIT(
        {
            platform::InstallTerminationSignals([] {});
            // The event loop never runs, as in a hung program.
            for (int i = 0; i < 3; ++i)
                std::raise(SIGTERM);
            std::exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

} // namespace
