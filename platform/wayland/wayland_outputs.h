#pragma once

#include "platform/wayland/output_layout.h"
#include "platform/wayland/wayland_connection.h"

#include <functional>
#include <memory>
#include <vector>

namespace platform::wayland {

// The compositor's outputs and where they lie, followed as they come, go,
// move, change size or scale. The layout comes from xdg-output's logical
// positions and sizes; a compositor without xdg-output gives each output's
// position from wl_output and its size as its mode over its scale.
class WaylandOutputs {
public:
    explicit WaylandOutputs(WaylandConnection& connection);
    ~WaylandOutputs();
    WaylandOutputs(const WaylandOutputs&) = delete;
    WaylandOutputs& operator=(const WaylandOutputs&) = delete;

    // The outputs whose description is complete, in the order they came.
    OutputLayout layout() const;
    // The output with that id; nullptr when it has gone.
    wl_output* output(uint32_t id) const;

    // Called after each change of the layout.
    void onChange(std::function<void()> changed) { m_changed = std::move(changed); }

    // One output's state between its events; defined beside its listeners.
    struct Output;

private:
    void add(const Global& global);
    void remove(uint32_t name);
    void changed() const;

    WaylandConnection& m_connection;
    Owned<zxdg_output_manager_v1> m_xdgOutputs;
    std::vector<std::unique_ptr<Output>> m_outputs;
    std::function<void()> m_changed;
    WaylandConnection::WatchHandle m_watch;
};

} // namespace platform::wayland
