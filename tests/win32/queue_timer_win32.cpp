#include "tests/platform/queue_timer.h"

#include <windows.h>

namespace testing_support {

// A thread timer: its WM_TIMER messages run the function when dispatched.
// One at a time, as the tests use them.
struct QueueTimer::Impl {
    static void CALLBACK tick(HWND, UINT, UINT_PTR, DWORD)
    {
        if (onTick)
            onTick();
    }
    static inline std::function<void()> onTick;
    UINT_PTR id = 0;
};

QueueTimer::QueueTimer(int intervalMs, std::function<void()> onTick)
    : m_impl(std::make_unique<Impl>())
{
    Impl::onTick = std::move(onTick);
    m_impl->id = ::SetTimer(nullptr, 0, UINT(intervalMs), &Impl::tick);
}

QueueTimer::~QueueTimer()
{
    ::KillTimer(nullptr, m_impl->id);
    Impl::onTick = nullptr;
}

void PrepareTestApplication()
{
    // A quit message left by an earlier test would end the next one's loop.
    MSG message;
    while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) { }
}

} // namespace testing_support
