#pragma once

// For the application loop's tests on every platform: a repeating timer whose
// ticks arrive as messages on the application's own queue, and what the
// process needs before it makes a test's application object.

#include <functional>
#include <memory>

namespace testing_support {

class QueueTimer {
public:
    QueueTimer(int intervalMs, std::function<void()> onTick);
    ~QueueTimer();
    QueueTimer(const QueueTimer&) = delete;
    QueueTimer& operator=(const QueueTimer&) = delete;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// No display is needed, and nothing left on the queue by an earlier test
// reaches the next one.
void PrepareTestApplication();

} // namespace testing_support
