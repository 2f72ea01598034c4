/*
 * A QTimer owned by Impl sends each timeout to the callback, and destroying the Impl destroys the
 * timer with it. PrepareTestApplication selects Qt's offscreen platform so no display is needed.
 */
#include "tests/platform/queue_timer.h"

#include <QTimer>

#include <cstdlib>

namespace testing_support {

struct QueueTimer::Impl {
    QTimer timer;
};

QueueTimer::QueueTimer(int intervalMs, std::function<void()> onTick)
    : m_impl(std::make_unique<Impl>())
{
    QObject::connect(&m_impl->timer, &QTimer::timeout, std::move(onTick));
    m_impl->timer.start(intervalMs);
}

QueueTimer::~QueueTimer() = default;

// Must run before the application object is made, which ApplicationTest::SetUp does next.
void PrepareTestApplication() { setenv("QT_QPA_PLATFORM", "offscreen", 1); }

} // namespace testing_support
