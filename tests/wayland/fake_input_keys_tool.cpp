// lumero32-kwin-keys: presses and releases keys on KWin's seat through its
// fake-input protocol (org_kde_kwin_fake_input), as a person's keyboard
// would, for the tests under KWin, which offers no virtual keyboard that
// wtype could use.
//
//   lumero32-kwin-keys CODE...   each Linux key code (linux/input-event-codes.h) in turn
//
// KWin offers the protocol only to a trusted client: one of the compositor's
// own user, with KWIN_WAYLAND_NO_PERMISSION_CHECKS=1 in the compositor's
// environment. The compositor is WAYLAND_DISPLAY's. Exit status 0 when the
// compositor took every request.

#include "fake-input-client-protocol.h"
#include "platform/wayland/wayland_table.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>
#include <wayland-client.h>

namespace {

using platform::wayland::FilledTable;

struct Registry {
    uint32_t fakeInputName = 0;
    uint32_t fakeInputVersion = 0;
};

void announced(void* data, wl_registry*, uint32_t name, const char* interface, uint32_t version)
{
    if (std::strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0) {
        static_cast<Registry*>(data)->fakeInputName = name;
        static_cast<Registry*>(data)->fakeInputVersion = version;
    }
}

void withdrawn(void*, wl_registry*, uint32_t) { }

constexpr wl_registry_listener RegistryListener = FilledTable<wl_registry_listener>([](auto& on) {
    on.global = announced;
    on.global_remove = withdrawn;
});

// Keys came with version 4 of the protocol.
constexpr uint32_t KeysSince = 4;

int fail(const char* why)
{
    std::fprintf(stderr, "lumero32-kwin-keys: %s\n", why);
    return 1;
}

} // namespace

int main(int argc, char** argv)
{
    std::vector<uint32_t> keys;
    for (int at = 1; at < argc; ++at) {
        char* end = nullptr;
        const long code = std::strtol(argv[at], &end, 10);
        if (end == argv[at] || *end != '\0' || code <= 0) {
            std::fprintf(stderr, "usage: lumero32-kwin-keys CODE...\n");
            return 2;
        }
        keys.push_back(uint32_t(code));
    }

    wl_display* display = wl_display_connect(nullptr);
    if (!display)
        return fail("no Wayland compositor answers");
    Registry found;
    wl_registry* registry = wl_display_get_registry(display);
    wl_registry_add_listener(registry, &RegistryListener, &found);
    if (wl_display_roundtrip(display) < 0)
        return fail("the compositor does not answer");
    if (found.fakeInputName == 0 || found.fakeInputVersion < KeysSince)
        return fail("the compositor offers no org_kde_kwin_fake_input (version 4) to this client");

    auto* fakeInput = static_cast<org_kde_kwin_fake_input*>(
        wl_registry_bind(registry, found.fakeInputName, &org_kde_kwin_fake_input_interface, KeysSince));
    // KWin takes no events from a device before it has asked.
    org_kde_kwin_fake_input_authenticate(fakeInput, "lumero32 tests", "keys for the saver under test");
    for (const uint32_t key : keys) {
        org_kde_kwin_fake_input_keyboard_key(fakeInput, key, WL_KEYBOARD_KEY_STATE_PRESSED);
        org_kde_kwin_fake_input_keyboard_key(fakeInput, key, WL_KEYBOARD_KEY_STATE_RELEASED);
    }
    // The compositor has handled every request once it answers the last.
    const bool taken = wl_display_roundtrip(display) >= 0;
    org_kde_kwin_fake_input_destroy(fakeInput);
    wl_registry_destroy(registry);
    wl_display_disconnect(display);
    return taken ? 0 : fail("the compositor does not answer");
}
