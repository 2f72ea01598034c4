/*
 * Asks a Wayland compositor which of the globals the saver can use it announces. ProbeCompositor
 * opens a connection within a timeout and records each global's presence by its interface name.
 * ProbeForLayerShell turns that into the window-system choice's four outcomes.
 */
#include "platform/wayland/compositor_probe.h"

#include "platform/wayland/wayland_connection.h"

namespace platform::wayland {

std::optional<CompositorOffer> ProbeCompositor(const char* display, std::chrono::milliseconds timeout)
{
    const auto connection = WaylandConnection::open(display, timeout);
    if (!connection)
        return std::nullopt;
    // Looks a global up by the name in its generated interface description.
    const auto offers = [&](const wl_interface& interface) { return connection->find(interface.name) != nullptr; };
    CompositorOffer offer;
    offer.layerShell = offers(zwlr_layer_shell_v1_interface);
    offer.xdgShell = offers(xdg_wm_base_interface);
    offer.xdgOutput = offers(zxdg_output_manager_v1_interface);
    offer.screencopy = offers(zwlr_screencopy_manager_v1_interface);
    // This global is looked up by its name alone, with no interface object.
    offer.imageCopyCapture = connection->find("ext_image_copy_capture_manager_v1") != nullptr;
    offer.virtualPointer = offers(zwlr_virtual_pointer_manager_v1_interface);
    return offer;
}

WaylandProbe ProbeForLayerShell(const char* display)
{
    const std::optional<CompositorOffer> offer = ProbeCompositor(display);
    if (!offer)
        return WaylandProbe::NoCompositor;
    // Layer shell wins: a compositor offering both it and xdg shell gives LayerShell, one with xdg
    // shell only XdgShell, one with neither NoLayerShell.
    if (offer->layerShell)
        return WaylandProbe::LayerShell;
    return offer->xdgShell ? WaylandProbe::XdgShell : WaylandProbe::NoLayerShell;
}

} // namespace platform::wayland
