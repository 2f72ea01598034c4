#include "platform/wayland/seat_input.h"

#include "platform/wayland/pointer_image.h"
#include "platform/wayland/wayland_table.h"

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <utility>
#include <vector>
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
    // A keyboard that comes while we run (a virtual one: wtype, a remote
    // desktop, an on-screen keyboard) is often pressed at once: the press
    // reaches the compositor before our wl_keyboard for it exists, and we
    // learn of it only as a key held at its first enter. Those keys count as
    // pressed; a keyboard we found at the start enters with what was held
    // before we showed (the Return that started us), which counts for
    // nothing.
    bool heldAtEnterIsPressed = false;
    // Held at that enter, reported once the modifiers that follow it are known.
    std::vector<uint32_t> heldAtEnter;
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
            if (button != BTN_LEFT || !seat.m_events.leftButton)
                return;
            const bool pressed = state == WL_POINTER_BUTTON_STATE_PRESSED;
            // The press of a pointer that came with its click went out before
            // we had the pointer: its release is the first we hear of it.
            const bool missedPress = !pressed && seat.m_pressBeforePointer;
            seat.m_pressBeforePointer = false;
            if (missedPress) {
                const std::weak_ptr<const bool> alive = seat.m_alive;
                seat.m_events.leftButton(true);
                if (alive.expired())
                    return;
            }
            seat.m_events.leftButton(pressed);
        };
        on.axis = [](void*, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {};
        on.frame = [](void*, wl_pointer*) {};
        on.axis_source = [](void*, wl_pointer*, uint32_t) {};
        on.axis_stop = [](void*, wl_pointer*, uint32_t, uint32_t) {};
        on.axis_discrete = [](void*, wl_pointer*, uint32_t, int32_t) {};
        on.axis_value120 = [](void*, wl_pointer*, uint32_t, int32_t) {};
    });

    // `key` (an evdev code) went down. False when the listener ended the
    // seat meanwhile (a key that ends the saver): nothing of it may be
    // touched any more.
    static bool pressed(SeatInput& seat, uint32_t key)
    {
        if (!seat.m_events.keyPressed)
            return true;
        KeyPress press;
        if (xkb_state* keys = seat.m_keys->state.get()) {
            // Wayland sends evdev codes; xkb counts from 8, as X does.
            press.f4 = xkb_state_key_get_one_sym(keys, key + 8) == XKB_KEY_F4;
            press.alt = xkb_state_mod_name_is_active(keys, XKB_MOD_NAME_ALT, XKB_STATE_MODS_EFFECTIVE) > 0;
        }
        const std::weak_ptr<const bool> alive = seat.m_alive;
        seat.m_events.keyPressed(press);
        return !alive.expired();
    }

    // The keys a new keyboard entered with, as presses, before whatever
    // follows them; false as pressed() says.
    static bool pressHeld(SeatInput& seat)
    {
        const std::vector<uint32_t> held = std::exchange(seat.m_keys->heldAtEnter, {});
        for (uint32_t key : held)
            if (!pressed(seat, key))
                return false;
        return true;
    }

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
        on.enter = [](void* data, wl_keyboard*, uint32_t, wl_surface*, wl_array* held) {
            SeatInput::Keys& keys = *input(data).m_keys;
            if (keys.heldAtEnterIsPressed) {
                const auto* codes = static_cast<const uint32_t*>(held->data);
                keys.heldAtEnter.assign(codes, codes + held->size / sizeof(uint32_t));
            }
            keys.heldAtEnterIsPressed = false;
        };
        on.leave = [](void* data, wl_keyboard*, uint32_t, wl_surface*) { (void)pressHeld(input(data)); };
        on.key = [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
            SeatInput& seat = input(data);
            if (pressHeld(seat) && state == WL_KEYBOARD_KEY_STATE_PRESSED)
                pressed(seat, key);
        };
        on.modifiers = [](void* data, wl_keyboard*, uint32_t, uint32_t depressed, uint32_t latched, uint32_t locked,
                           uint32_t group) {
            SeatInput& seat = input(data);
            if (xkb_state* keys = seat.m_keys->state.get())
                xkb_state_update_mask(keys, depressed, latched, locked, 0, 0, group);
            (void)pressHeld(seat);
        };
        on.repeat_info = [](void*, wl_keyboard*, int32_t, int32_t) {};
    });
};

SeatInput::SeatInput(const WaylandConnection& connection, const Global& seat,
    std::function<TPoint(wl_surface*)> surfaceOrigin, SeatEvents events, PointerImage* pointerImage, int32_t scale)
    : m_surfaceOrigin(std::move(surfaceOrigin))
    , m_events(std::move(events))
    , m_scale(scale)
    , m_display(connection.display())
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

void SeatInput::surfacesShown(bool shown)
{
    m_surfacesShown = shown;
    if (!shown) {
        m_pressBeforePointer = false;
        m_keys->heldAtEnterIsPressed = false;
        m_keys->heldAtEnter.clear();
    }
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
        // As for a keyboard: sent at once, and a pointer that comes while
        // our surfaces show may bring a press we could not hear.
        wl_display_flush(input.m_display);
        input.m_pressBeforePointer = input.m_capabilitiesKnown && input.m_surfacesShown;
    }
    if (!(capabilities & WL_SEAT_CAPABILITY_KEYBOARD)) {
        input.m_keyboard.reset();
        input.m_keys->heldAtEnter.clear();
    } else if (!input.m_keyboard) {
        input.m_keyboard.reset(wl_seat_get_keyboard(seat));
        wl_keyboard_add_listener(input.m_keyboard.get(), &SeatListeners::Keyboard, &input);
        // Sent at once, ahead of whatever the loop does next: the sooner the
        // compositor has it, the fewer of the new keyboard's first keys are
        // pressed before it.
        wl_display_flush(input.m_display);
        input.m_keys->heldAtEnterIsPressed = input.m_capabilitiesKnown && input.m_surfacesShown;
    }
    input.m_capabilitiesKnown = true;
}

} // namespace platform::wayland
