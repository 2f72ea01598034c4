#include "platform/wayland/seat_input.h"

#include "platform/wayland/pointer_image.h"
#include "platform/wayland/wayland_table.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <xkbcommon/xkbcommon.h>

namespace platform::wayland {

namespace {

    struct XkbRelease {
        void operator()(xkb_context* context) const { xkb_context_unref(context); }
        void operator()(xkb_keymap* keymap) const { xkb_keymap_unref(keymap); }
        void operator()(xkb_state* state) const { xkb_state_unref(state); }
    };

    // The keymap the compositor sends: a file to map and read once.
    xkb_keymap* readKeymap(xkb_context* context, int fd, uint32_t size)
    {
        void* text = mmap(nullptr, size, PROT_READ, MAP_PRIVATE, fd, 0);
        close(fd);
        if (text == MAP_FAILED)
            return nullptr;
        xkb_keymap* keymap = xkb_keymap_new_from_string(
            context, static_cast<const char*>(text), XKB_KEYMAP_FORMAT_TEXT_V1, XKB_KEYMAP_COMPILE_NO_FLAGS);
        munmap(text, size);
        return keymap;
    }

} // namespace

struct SeatInput::Keys {
    std::unique_ptr<xkb_context, XkbRelease> context { xkb_context_new(XKB_CONTEXT_NO_FLAGS) };
    std::unique_ptr<xkb_keymap, XkbRelease> keymap;
    std::unique_ptr<xkb_state, XkbRelease> state;
};

struct SeatListeners {
    static SeatInput& input(void* data) { return *static_cast<SeatInput*>(data); }

    // A surface-local position (1/256 of a logical pixel) at the seat's scale.
    static int32_t scaled(const SeatInput& seat, int32_t origin, wl_fixed_t at)
    {
        return origin * seat.m_scale + wl_fixed_to_int(wl_fixed_t(at * seat.m_scale));
    }

    static void moved(SeatInput& seat, wl_fixed_t x, wl_fixed_t y)
    {
        if (seat.m_events.pointerMoved)
            seat.m_events.pointerMoved({ scaled(seat, seat.m_origin.X, x), scaled(seat, seat.m_origin.Y, y) });
    }

    static constexpr wl_pointer_listener Pointer = FilledTable<wl_pointer_listener>([](auto& on) {
        on.enter
            = [](void* data, wl_pointer* pointer, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
                  SeatInput& seat = input(data);
                  seat.m_enterSerial = serial;
                  seat.applyPointerImage(pointer);
                  seat.m_origin = seat.m_surfaceOrigin(surface);
                  moved(seat, x, y);
              };
        on.leave = [](void* data, wl_pointer*, uint32_t, wl_surface*) { input(data).m_enterSerial.reset(); };
        on.motion = [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) { moved(input(data), x, y); };
        on.button = [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
            SeatInput& seat = input(data);
            if (button == BTN_LEFT && seat.m_events.leftButton)
                seat.m_events.leftButton(state == WL_POINTER_BUTTON_STATE_PRESSED);
        };
        on.axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {};
        on.frame = [](void*, wl_pointer*) {};
        on.axis_source = [](void*, wl_pointer*, uint32_t) {};
        on.axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {};
        on.axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {};
        on.axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {};
    });

    static constexpr wl_keyboard_listener Keyboard = FilledTable<wl_keyboard_listener>([](auto& on) {
        on.keymap = [](void* data, wl_keyboard*, uint32_t format, int32_t fd, uint32_t size) {
            SeatInput::Keys& keys = *input(data).m_keys;
            if (format != WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1) {
                close(fd);
                return;
            }
            keys.keymap.reset(readKeymap(keys.context.get(), fd, size));
            keys.state.reset(keys.keymap ? xkb_state_new(keys.keymap.get()) : nullptr);
        };
        on.enter = [](void*, wl_keyboard*, uint32_t, wl_surface*, wl_array*) {};
        on.leave = [](void*, wl_keyboard*, uint32_t, wl_surface*) {};
        on.key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
            SeatInput& seat = input(data);
            if (state != WL_KEYBOARD_KEY_STATE_PRESSED || !seat.m_events.keyPressed)
                return;
            KeyPress press;
            if (xkb_state* keys = seat.m_keys->state.get()) {
                // Wayland sends evdev codes; xkb counts from 8, as X does.
                press.f4 = xkb_state_key_get_one_sym(keys, key + 8) == XKB_KEY_F4;
                press.alt = xkb_state_mod_name_is_active(keys, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
            }
            seat.m_events.keyPressed(press);
        };
        on.modifiers = [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                           uint32_t group) {
            if (xkb_state* keys = input(data).m_keys->state.get())
                xkb_state_update_mask(keys, depressed, latched, locked, 0, 0, group);
        };
        on.repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {};
    });
};

SeatInput::SeatInput(const WaylandConnection& connection, const Global& seat,
    std::function<TPoint(wl_surface*)> surfaceOrigin, SeatEvents events, PointerImage* pointerImage, int32_t scale)
    : m_surfaceOrigin(std::move(surfaceOrigin))
    , m_events(std::move(events))
    , m_scale(scale)
    , m_seat(connection.bind<wl_seat>(seat, &wl_seat_interface, 5))
    , m_keys(std::make_unique<Keys>())
    , m_pointerImage(pointerImage)
{
    static constexpr wl_seat_listener listener = FilledTable<wl_seat_listener>([](auto& on) {
        on.capabilities = &SeatInput::onCapabilities;
        on.name = [](void*, wl_seat*, const char*) {};
    });
    wl_seat_add_listener(m_seat.get(), &listener, this);
}

SeatInput::~SeatInput()
{
    // The pointer and keyboard go before the seat they came from.
    m_pointer.reset();
    m_keyboard.reset();
}

void SeatInput::showPointer(bool shown)
{
    if (shown == m_pointerShown)
        return;
    m_pointerShown = shown;
    if (m_pointer && m_enterSerial)
        applyPointerImage(m_pointer.get());
}

// No image hides the pointer over our surfaces.
void SeatInput::applyPointerImage(wl_pointer* pointer)
{
    if (m_pointerImage)
        m_pointerImage->apply(pointer, *m_enterSerial, m_pointerShown);
    else
        wl_pointer_set_cursor(pointer, *m_enterSerial, nullptr, 0, 0);
}

void SeatInput::onCapabilities(void* data, wl_seat* seat, uint32_t capabilities)
{
    auto& input = *static_cast<SeatInput*>(data);
    if (!(capabilities & WL_SEAT_CAPABILITY_POINTER)) {
        input.m_pointer.reset();
        input.m_enterSerial.reset();
    } else if (!input.m_pointer) {
        input.m_pointer.reset(wl_seat_get_pointer(seat));
        wl_pointer_add_listener(input.m_pointer.get(), &SeatListeners::Pointer, &input);
    }
    if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
        input.m_keyboard.reset();
    } else if (!input.m_keyboard) {
        input.m_keyboard.reset(wl_seat_get_keyboard(seat));
        wl_keyboard_add_listener(input.m_keyboard.get(), &SeatListeners::Keyboard, &input);
    }
}

} // namespace platform::wayland
