// The capture-source protocol's tables name the interface of a foreign
// toplevel's handle, for capturing one window, which the saver never asks
// for. Its protocol (ext-foreign-toplevel-list) is not on Debian 12, so its
// name alone stands in for it: no request of ours ever carries one.

#include <wayland-client.h>

extern "C" const wl_interface ext_foreign_toplevel_handle_v1_interface
    = { "ext_foreign_toplevel_handle_v1", 1, 0, nullptr, 0, nullptr };
