#pragma once

#include "platform/wayland/wayland_proxy.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform::wayland {

// How long a compositor that is there may take to answer a request. One on a
// loaded machine (two processors, builds beside it) was seen to take 2 s and
// more for a round trip while it drew; taking such a one for no compositor
// sends the saver to X11 or ends it with an error box. Only a compositor that
// has hung takes this long, and then the program still ends with a message
// rather than waiting for ever.
inline constexpr std::chrono::milliseconds CompositorAnswerTime { 20000 };

// An interface the compositor offers, as its registry announced it.
struct Global {
    uint32_t name = 0;
    std::string interface;
    uint32_t version = 0;
};

// Our connection to a Wayland compositor and what its registry offers, kept up
// to date as globals come and go (outputs do).
class WaylandConnection {
public:
    // Connects to the compositor that `display` names: a socket in
    // XDG_RUNTIME_DIR or an absolute path; nullptr means WAYLAND_DISPLAY's (or
    // wayland-0). Waits for the registry's first answer, at most `timeout`.
    // nullptr when nothing answers there in time.
    [[nodiscard]] static std::unique_ptr<WaylandConnection> open(
        const char* display, std::chrono::milliseconds timeout);

    ~WaylandConnection();
    WaylandConnection(const WaylandConnection&) = delete;
    WaylandConnection& operator=(const WaylandConnection&) = delete;

    wl_display* display() const { return m_display.get(); }
    const std::vector<Global>& globals() const { return m_globals; }
    // The first global of that interface; nullptr when the compositor offers none.
    const Global* find(std::string_view interface) const;

    // Binds a global at the lower of its version and `highest`.
    template <typename Proxy>
    Owned<Proxy> bind(const Global& global, const wl_interface* interface, uint32_t highest) const
    {
        return Owned<Proxy>(static_cast<Proxy*>(bindProxy(global, interface, highest)));
    }

    // Handles the events already read, then releases the proxies that waited
    // for them (releaseAfterEvents); false when the connection has failed.
    // Every dispatch of the connection's events goes through here.
    [[nodiscard]] bool dispatchPending();

    // Releases `proxy` once the events already read have been handled, for
    // proxies that events name (surfaces, outputs). An event read holds each
    // proxy it names until it is handled; libwayland hands the handler of one
    // naming a proxy destroyed meanwhile a null instead, and never frees that
    // proxy. A pointer's enter read with an output's removal would so lose
    // the surface that the removal takes down, at each monitor change.
    template <typename Proxy> void releaseAfterEvents(Owned<Proxy> proxy)
    {
        if (proxy)
            m_afterEvents.push_back([proxy = proxy.release()] { ReleaseProxy(proxy); });
    }

    // Sends what is queued and handles what arrives until `done` says yes;
    // false when `timeout` passes first or the connection fails.
    [[nodiscard]] bool dispatchUntil(const std::function<bool()>& done, std::chrono::milliseconds timeout);
    // Waits until the compositor has answered every request sent so far.
    [[nodiscard]] bool roundtrip(std::chrono::milliseconds timeout);

    // Told of every global that comes or goes after open(), while the returned
    // handle lives.
    struct GlobalWatch {
        std::function<void(const Global&)> added;
        std::function<void(uint32_t name)> removed;
    };
    class WatchHandle;
    [[nodiscard]] WatchHandle watchGlobals(GlobalWatch watch);

private:
    WaylandConnection() = default;
    void* bindProxy(const Global& global, const wl_interface* interface, uint32_t highest) const;
    static void onGlobal(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version);
    static void onGlobalRemove(void* data, wl_registry*, uint32_t name);

    Owned<wl_display> m_display;
    Owned<wl_registry> m_registry;
    std::vector<Global> m_globals;
    std::list<GlobalWatch> m_watches;
    std::vector<std::function<void()>> m_afterEvents;
};

// Ends a watch when it goes.
class WaylandConnection::WatchHandle {
public:
    WatchHandle(std::list<GlobalWatch>& watches, std::list<GlobalWatch>::iterator watch)
        : m_watches(&watches)
        , m_watch(watch)
    {
    }
    ~WatchHandle()
    {
        if (m_watches)
            m_watches->erase(m_watch);
    }
    WatchHandle(WatchHandle&& other) noexcept
        : m_watches(std::exchange(other.m_watches, nullptr))
        , m_watch(other.m_watch)
    {
    }
    WatchHandle(const WatchHandle&) = delete;
    WatchHandle& operator=(const WatchHandle&) = delete;
    WatchHandle& operator=(WatchHandle&&) = delete;

private:
    std::list<GlobalWatch>* m_watches;
    std::list<GlobalWatch>::iterator m_watch;
};

} // namespace platform::wayland
