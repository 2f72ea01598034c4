#pragma once

// A GLib main context waited on by a loop that is not GLib's: one descriptor
// that becomes readable when the context has something to dispatch, made of
// the context's own descriptors and a timer for its next timeout.

#include <glib.h>

#include <vector>

namespace platform::gio {

class MainContextDescriptor {
public:
    // Holds `context` for this thread from now on, so that a source attached
    // to it from another thread (GDBus's worker) wakes its descriptor.
    explicit MainContextDescriptor(GMainContext* context);
    ~MainContextDescriptor();
    MainContextDescriptor(const MainContextDescriptor&) = delete;
    MainContextDescriptor& operator=(const MainContextDescriptor&) = delete;

    // -1 where the system gave no epoll or timer descriptor.
    int descriptor() const { return m_epoll; }

    // Dispatches what is ready, then takes the context's descriptors and its
    // timeout for the next wait.
    void prepare();
    // Dispatches what is ready.
    void dispatch();

private:
    void watch(const std::vector<GPollFD>& descriptors, int timeoutMs);

    GMainContext* m_context;
    int m_epoll;
    int m_timer;
    std::vector<int> m_watched;
};

} // namespace platform::gio
