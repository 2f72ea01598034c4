/*
 * Tracks the compositor's wl_output globals and turns their events into an OutputLayout. A
 * registry watch made in the constructor calls add and remove as outputs come and go, and the
 * constructor adds those already announced. Each Output gathers geometry, mode, scale and name
 * (and xdg-output's logical position and size when the manager exists) into `pending`. A done
 * event applies that as `current` and calls the onChange callback.
 */
#include "platform/wayland/wayland_outputs.h"

#include "platform/wayland/wayland_table.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace platform::wayland {

// One output as its events describe it: the events fill `pending`, and a done
// event makes that the output's place.
struct WaylandOutputs::Output {
    // This is the set that holds this output, told through changed() when a done event applies a
    // new place.
    WaylandOutputs* owner = nullptr;
    Owned<wl_output> output;
    Owned<zxdg_output_v1> xdgOutput;
    OutputPlace pending;
    OutputPlace current;
    // The current mode's size is kept apart from `pending` because, without xdg-output, the
    // logical size is only derived from it at done.
    int32_t modeWidth = 0;
    int32_t modeHeight = 0;
    // This is set by the first place applied; until then layout() leaves the output out.
    bool described = false;

    void apply()
    {
        // Without xdg-output, the size is the mode divided by the scale. For example, a 3840x2160
        // mode at scale 2 with geometry (0,0) gives logical 0,0 to 1920,1080.
        if (!xdgOutput && pending.scale > 0) {
            pending.logical.Right = pending.logical.Left + modeWidth / pending.scale;
            pending.logical.Bottom = pending.logical.Top + modeHeight / pending.scale;
        }
        // Nothing is published while the size is unknown (no mode yet, or a zero scale). A done
        // that repeats the last place raises no change.
        if (pending.logical.isEmpty() || (described && pending == current))
            return;
        current = pending;
        described = true;
        owner->changed();
    }
};

namespace {

    using Output = WaylandOutputs::Output;

    constexpr wl_output_listener OutputListener = FilledTable<wl_output_listener>([](auto& on) {
        on.geometry = [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*,
                          const char*, int32_t) {
            auto* output = static_cast<Output*>(data);
            // With xdg-output, the position comes only from logical_position, and geometry's x and
            // y are ignored.
            if (!output->xdgOutput) {
                output->pending.logical.Left = x;
                output->pending.logical.Top = y;
            }
        };
        on.mode = [](void* data, wl_output*, uint32_t flags, int32_t width, int32_t height, int32_t) {
            // Only the current mode counts, not the others a compositor may list.
            if (flags & WL_OUTPUT_MODE_CURRENT) {
                auto* output = static_cast<Output*>(data);
                output->modeWidth = width;
                output->modeHeight = height;
            }
        };
        on.done = [](void* data, wl_output*) { static_cast<Output*>(data)->apply(); };
        on.scale = [](void* data, wl_output*, int32_t factor) { static_cast<Output*>(data)->pending.scale = factor; };
        on.name = [](void* data, wl_output*, const char* name) { static_cast<Output*>(data)->pending.name = name; };
        on.description = [](void*, wl_output*, const char*) {};
    });

    constexpr zxdg_output_v1_listener XdgOutputListener = FilledTable<zxdg_output_v1_listener>([](auto& on) {
        on.logical_position = [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
            TRect& logical = static_cast<Output*>(data)->pending.logical;
            // The braced list reads the old width and height before the assignment, so moving
            // keeps the size already known.
            logical = { x, y, x + logical.width(), y + logical.height() };
        };
        on.logical_size = [](void* data, zxdg_output_v1*, int32_t width, int32_t height) {
            TRect& logical = static_cast<Output*>(data)->pending.logical;
            // The size is set against the present Left and Top, so position and size may arrive in
            // either order.
            logical.Right = logical.Left + width;
            logical.Bottom = logical.Top + height;
        };
        // From version 3 on, wl_output's done closes each change instead.
        on.done = [](void* data, zxdg_output_v1*) { static_cast<Output*>(data)->apply(); };
        on.name
            = [](void* data, zxdg_output_v1*, const char* name) { static_cast<Output*>(data)->pending.name = name; };
        on.description = [](void*, zxdg_output_v1*, const char*) {};
    });

} // namespace

WaylandOutputs::WaylandOutputs(WaylandConnection& connection)
    : m_connection(connection)
    , m_watch(connection.watchGlobals(
          { [this](const Global& global) { add(global); }, [this](uint32_t name) { remove(name); } }))
{
    // The manager is bound before any output is added, so each add() can ask it for that output's
    // xdg_output. It is bound at no higher than version 3.
    if (const Global* manager = connection.find(zxdg_output_manager_v1_interface.name))
        m_xdgOutputs = connection.bind<zxdg_output_manager_v1>(*manager, &zxdg_output_manager_v1_interface, 3);
    // The globals announced during open() reached no watch, so they are added here; later ones
    // come through m_watch.
    for (const Global& global : connection.globals())
        add(global);
}

// m_watch is the last member, so it is destroyed first, and no add or remove reaches the object
// while it is being torn down.
WaylandOutputs::~WaylandOutputs() = default;

OutputLayout WaylandOutputs::layout() const
{
    OutputLayout layout;
    for (const auto& output : m_outputs)
        if (output->described)
            layout.push_back(output->current);
    return layout;
}

wl_output* WaylandOutputs::output(uint32_t id) const
{
    for (const auto& output : m_outputs)
        if (output->current.id == id || output->pending.id == id)
            return output->output.get();
    return nullptr;
}

void WaylandOutputs::add(const Global& global)
{
    // Every global comes through here, and only outputs are kept.
    if (global.interface != wl_output_interface.name)
        return;
    auto output = std::make_unique<Output>();
    output->owner = this;
    output->pending.id = global.name;
    // The output is bound at no higher than version 4, the version that brings the name event used
    // for pending.name.
    output->output = m_connection.bind<wl_output>(global, &wl_output_interface, 4);
    wl_output_add_listener(output->output.get(), &OutputListener, output.get());
    // Without the manager, position and size come from wl_output alone, as apply() derives them.
    if (m_xdgOutputs) {
        output->xdgOutput.reset(zxdg_output_manager_v1_get_xdg_output(m_xdgOutputs.get(), output->output.get()));
        zxdg_output_v1_add_listener(output->xdgOutput.get(), &XdgOutputListener, output.get());
    }
    m_outputs.push_back(std::move(output));
}

void WaylandOutputs::remove(uint32_t name)
{
    const auto gone = std::find_if(
        m_outputs.begin(), m_outputs.end(), [name](const auto& output) { return output->pending.id == name; });
    if (gone == m_outputs.end())
        return;
    // Only an output already in the layout changes it by going; one that never got its done leaves
    // the layout as it was.
    const bool wasShown = (*gone)->described;
    // A surface's enter or leave read with the removal names the output.
    m_connection.releaseAfterEvents(std::move((*gone)->output));
    // Erasing frees the Output and its xdg_output, while the wl_output, moved out above, waits in
    // the connection until the events already read have been handled.
    m_outputs.erase(gone);
    if (wasShown)
        changed();
}

void WaylandOutputs::changed() const
{
    // With no callback set, changes go untold.
    if (m_changed)
        m_changed();
}

} // namespace platform::wayland
