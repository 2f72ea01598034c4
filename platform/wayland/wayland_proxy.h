/*
 * Each interface has its own request for ending an object, so ReleaseProxy is overloaded once per
 * proxy type, and ProxyRelease, the deleter of Owned, picks the overload that matches the
 * pointer's type at compile time. A release either sends the interface's destroy or release
 * request and frees the proxy, or, for an object too old for such a request, frees the proxy on
 * the client side only. A type with no overload here cannot be held in Owned.
 */
#pragma once

// Owners of Wayland proxies: Owned<wl_surface> destroys its surface when it
// goes, with the request each interface has for that. Include only from
// platform/wayland and its tests.

#include <wayland-client.h>

// The layer-shell header names an argument `namespace`, a keyword of C++.
#define namespace layerNamespace
#include "protocols/wlr-layer-shell-unstable-v1-client-protocol.h"
#undef namespace
#include "protocols/ext-image-capture-source-v1-client-protocol.h"
#include "protocols/ext-image-copy-capture-v1-client-protocol.h"
#include "protocols/single-pixel-buffer-v1-client-protocol.h"
#include "protocols/viewporter-client-protocol.h"
#include "protocols/wlr-screencopy-unstable-v1-client-protocol.h"
#include "protocols/wlr-virtual-pointer-unstable-v1-client-protocol.h"
#include "protocols/xdg-activation-v1-client-protocol.h"
#include "protocols/xdg-output-unstable-v1-client-protocol.h"
#include "protocols/xdg-shell-client-protocol.h"

#include <memory>

namespace platform::wayland {

// The display is the connection itself: disconnecting closes the socket and frees it, so every
// Owned proxy made on it has to be released before this one goes.
inline void ReleaseProxy(wl_display* display) { wl_display_disconnect(display); }
inline void ReleaseProxy(wl_registry* registry) { wl_registry_destroy(registry); }
inline void ReleaseProxy(wl_callback* callback) { wl_callback_destroy(callback); }
inline void ReleaseProxy(wl_compositor* compositor) { wl_compositor_destroy(compositor); }
inline void ReleaseProxy(wl_surface* surface) { wl_surface_destroy(surface); }
inline void ReleaseProxy(wl_shm* shm) { wl_shm_destroy(shm); }
inline void ReleaseProxy(wl_shm_pool* pool) { wl_shm_pool_destroy(pool); }
inline void ReleaseProxy(wl_buffer* buffer) { wl_buffer_destroy(buffer); }
inline void ReleaseProxy(wl_region* region) { wl_region_destroy(region); }
inline void ReleaseProxy(wl_subcompositor* subcompositor) { wl_subcompositor_destroy(subcompositor); }
inline void ReleaseProxy(wl_subsurface* subsurface) { wl_subsurface_destroy(subsurface); }
inline void ReleaseProxy(wp_viewporter* viewporter) { wp_viewporter_destroy(viewporter); }
inline void ReleaseProxy(wp_viewport* viewport) { wp_viewport_destroy(viewport); }
inline void ReleaseProxy(wp_single_pixel_buffer_manager_v1* manager)
{
    wp_single_pixel_buffer_manager_v1_destroy(manager);
}
inline void ReleaseProxy(zxdg_output_manager_v1* manager) { zxdg_output_manager_v1_destroy(manager); }
inline void ReleaseProxy(zxdg_output_v1* output) { zxdg_output_v1_destroy(output); }
inline void ReleaseProxy(zwlr_screencopy_manager_v1* manager) { zwlr_screencopy_manager_v1_destroy(manager); }
inline void ReleaseProxy(zwlr_screencopy_frame_v1* frame) { zwlr_screencopy_frame_v1_destroy(frame); }
inline void ReleaseProxy(ext_output_image_capture_source_manager_v1* manager)
{
    ext_output_image_capture_source_manager_v1_destroy(manager);
}
inline void ReleaseProxy(ext_image_capture_source_v1* source) { ext_image_capture_source_v1_destroy(source); }
inline void ReleaseProxy(ext_image_copy_capture_manager_v1* manager)
{
    ext_image_copy_capture_manager_v1_destroy(manager);
}
inline void ReleaseProxy(ext_image_copy_capture_session_v1* session)
{
    ext_image_copy_capture_session_v1_destroy(session);
}
inline void ReleaseProxy(ext_image_copy_capture_frame_v1* frame) { ext_image_copy_capture_frame_v1_destroy(frame); }
inline void ReleaseProxy(zwlr_layer_surface_v1* surface) { zwlr_layer_surface_v1_destroy(surface); }
inline void ReleaseProxy(xdg_wm_base* shell) { xdg_wm_base_destroy(shell); }
inline void ReleaseProxy(xdg_surface* surface) { xdg_surface_destroy(surface); }
inline void ReleaseProxy(xdg_toplevel* toplevel) { xdg_toplevel_destroy(toplevel); }
inline void ReleaseProxy(xdg_activation_v1* activation) { xdg_activation_v1_destroy(activation); }
inline void ReleaseProxy(xdg_activation_token_v1* token) { xdg_activation_token_v1_destroy(token); }
inline void ReleaseProxy(zwlr_virtual_pointer_v1* pointer) { zwlr_virtual_pointer_v1_destroy(pointer); }
inline void ReleaseProxy(zwlr_virtual_pointer_manager_v1* manager) { zwlr_virtual_pointer_manager_v1_destroy(manager); }

// Objects whose release request came in a later version: an older one is only
// forgotten on our side.
inline void ReleaseProxy(wl_output* output)
{
    // The version asked is the one the object was bound at, not the highest the compositor offers,
    // so an output bound at a lower version takes the destroy path even where the compositor knows
    // release.
    if (wl_output_get_version(output) >= WL_OUTPUT_RELEASE_SINCE_VERSION)
        wl_output_release(output);
    else
        wl_output_destroy(output);
}
inline void ReleaseProxy(wl_seat* seat)
{
    if (wl_seat_get_version(seat) >= WL_SEAT_RELEASE_SINCE_VERSION)
        wl_seat_release(seat);
    else
        wl_seat_destroy(seat);
}
inline void ReleaseProxy(wl_keyboard* keyboard)
{
    if (wl_keyboard_get_version(keyboard) >= WL_KEYBOARD_RELEASE_SINCE_VERSION)
        wl_keyboard_release(keyboard);
    else
        wl_keyboard_destroy(keyboard);
}
inline void ReleaseProxy(wl_pointer* pointer)
{
    if (wl_pointer_get_version(pointer) >= WL_POINTER_RELEASE_SINCE_VERSION)
        wl_pointer_release(pointer);
    else
        wl_pointer_destroy(pointer);
}
inline void ReleaseProxy(zwlr_layer_shell_v1* shell)
{
    // The generated destroy function sends the request whatever the version, and an object bound
    // too low for that request would break the protocol. wl_proxy_destroy only frees the proxy in
    // our process.
    if (zwlr_layer_shell_v1_get_version(shell) >= ZWLR_LAYER_SHELL_V1_DESTROY_SINCE_VERSION)
        zwlr_layer_shell_v1_destroy(shell);
    else
        wl_proxy_destroy(reinterpret_cast<wl_proxy*>(shell));
}

struct ProxyRelease {
    // std::unique_ptr calls this only for a non-null pointer, so no ReleaseProxy overload is ever
    // handed nullptr.
    template <typename Proxy> void operator()(Proxy* proxy) const { ReleaseProxy(proxy); }
};

// Resetting or move-assigning an Owned releases the proxy it held first. Each Owned destroys its
// proxy exactly once, so handing a raw pointer from get() to a second owner would destroy it
// twice.
template <typename Proxy> using Owned = std::unique_ptr<Proxy, ProxyRelease>;

} // namespace platform::wayland
