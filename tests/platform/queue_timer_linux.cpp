/*
 * Registers a repeating timer with the shared EventLoop and keeps its id so the destructor can
 * remove it; PrepareTestApplication has nothing to prepare here.
 */
#include "tests/platform/queue_timer.h"

#include "platform/linux/event_loop.h"

#include <chrono>

namespace testing_support {

struct QueueTimer::Impl {
    int id = 0;
};

QueueTimer::QueueTimer(int intervalMs, std::function<void()> onTick)
    : m_impl(std::make_unique<Impl>())
{
    m_impl->id = platform::EventLoop::instance().startTimer(std::chrono::milliseconds(intervalMs), std::move(onTick));
}

QueueTimer::~QueueTimer() { platform::EventLoop::instance().remove(m_impl->id); }

void PrepareTestApplication() { }

} // namespace testing_support
