#include "platform/linux/x11_window_events.h"

// Qt's headers first: Xlib's macros (Bool, None, …) would break them.
#include <QAbstractEventDispatcher>
#include <QSocketNotifier>

#include "platform/linux/x11_connection.h"

namespace platform {

struct X11WindowEvents::Impl {
    Display* dpy = nullptr;
    Window window = 0;
    Window root = 0;
    bool stayOnTop = false;
    std::function<void(const TRect&)> onExpose;
    std::unique_ptr<QSocketNotifier> notifier;
    QMetaObject::Connection beforeBlocking;

    // Another top-level window that appears or moves in the stacking order
    // may now cover ours. Raising a window that is already on top changes
    // nothing and sends no notice back, so this cannot loop with itself.
    bool needsRaise(const XEvent& event) const
    {
        if (!stayOnTop)
            return false;
        switch (event.type) {
        case MapNotify:
            return event.xmap.event == root && event.xmap.window != window;
        case ConfigureNotify:
            return event.xconfigure.event == root && event.xconfigure.window != window;
        case CirculateNotify:
            return event.xcirculate.event == root && event.xcirculate.window != window
                && event.xcirculate.place == PlaceOnTop;
        default:
            return false;
        }
    }

    // The core protocol's notices only: extension events on this connection
    // (shared-memory completions) belong to the presenter.
    static Bool isCoreEvent(Display*, XEvent* event, XPointer) { return event->type < LASTEvent; }

    void handle()
    {
        bool raise = false;
        XEvent event;
        while (XCheckIfEvent(dpy, &event, isCoreEvent, nullptr)) {
            if (event.type == Expose && event.xexpose.window == window) {
                const XExposeEvent& e = event.xexpose;
                onExpose(TRect { e.x, e.y, e.x + e.width, e.y + e.height });
            }
            raise |= needsRaise(event);
        }
        if (raise)
            XRaiseWindow(dpy, window);
        XFlush(dpy);
    }
};

X11WindowEvents::X11WindowEvents(uint32_t window, std::function<void(const TRect&)> onExpose)
    : m_impl(std::make_unique<Impl>())
{
    Display* dpy = X11Connection::display();
    if (!dpy || window == 0)
        return;
    Impl& p = *m_impl;
    p.dpy = dpy;
    p.window = window;
    p.root = DefaultRootWindow(dpy);
    p.onExpose = std::move(onExpose);
    // Other clients (the toolkit) select on the same window; each gets its
    // own copy of a notice. This connection selects nothing else on the window
    // or on the root, so no round trip is needed to keep other choices.
    XSelectInput(dpy, p.window, ExposureMask);
    XFlush(dpy);
    p.notifier = std::make_unique<QSocketNotifier>(ConnectionNumber(dpy), QSocketNotifier::Read);
    QObject::connect(p.notifier.get(), &QSocketNotifier::activated, [this] {
        XEventsQueued(m_impl->dpy, QueuedAfterReading);
        m_impl->handle();
    });
    // Any round trip on our connection may have read notices into Xlib's
    // queue, where the socket no longer shows them: look there before the
    // loop goes to sleep.
    if (auto* dispatcher = QAbstractEventDispatcher::instance())
        p.beforeBlocking
            = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock, [this] { handleQueuedEvents(); });
}

X11WindowEvents::~X11WindowEvents()
{
    Impl& p = *m_impl;
    if (!p.dpy)
        return;
    p.notifier.reset();
    QObject::disconnect(p.beforeBlocking);
    if (p.stayOnTop)
        XSelectInput(p.dpy, p.root, NoEventMask);
    XFlush(p.dpy);
}

void X11WindowEvents::stayOnTop()
{
    Impl& p = *m_impl;
    if (!p.dpy || p.stayOnTop)
        return;
    p.stayOnTop = true;
    // Only redirection is exclusive; notices about the root's children can be
    // had by any number of clients.
    XSelectInput(p.dpy, p.root, SubstructureNotifyMask);
    XRaiseWindow(p.dpy, p.window);
    XFlush(p.dpy);
}

void X11WindowEvents::handleQueuedEvents()
{
    if (m_impl->dpy && XEventsQueued(m_impl->dpy, QueuedAlready) > 0)
        m_impl->handle();
}

} // namespace platform
