#pragma once

#include "common/types.h"
#include "platform/wayland/wayland_connection.h"

#include <functional>
#include <memory>
#include <optional>

struct xkb_context;
struct xkb_keymap;
struct xkb_state;

namespace platform::wayland {

class PointerImage;

// A key press as the saver's rules need to know it.
struct KeyPress {
    bool alt = false;
    bool f4 = false;
};

// What the seat reports, in the saver's terms. The rules of what ends the
// saver live with whoever listens.
struct SeatEvents {
    // The pointer came over one of our surfaces or moved there, in the output
    // layout's logical pixels times the seat's scale.
    std::function<void(TPoint onLayout)> pointerMoved;
    // The left button went down or came up over our surfaces.
    std::function<void(bool pressed)> leftButton;
    std::function<void(KeyPress key)> keyPressed;
};

// The seat's pointer and keyboard, taken whenever the seat has them (a
// keyboard or mouse may be plugged in later), their events translated into
// SeatEvents. The pointer is hidden over our surfaces until showPointer()
// says otherwise. Keys are read with the
// compositor's keymap (xkbcommon), so Alt is Alt on every layout. A keyboard
// that comes while we run reports the keys it holds when it first enters our
// surfaces as pressed: they were pressed before its events could reach us.
class SeatInput {
public:
    // `surfaceOrigin` gives where a surface of ours lies in the layout (its
    // output's logical corner); `pointerImage` is what showPointer() shows.
    // Positions are reported at `scale` pixels per logical pixel, as exactly
    // as the compositor tells them (a scale-2 output's pointer lies on half
    // logical pixels too).
    SeatInput(const WaylandConnection& connection, const Global& seat, std::function<TPoint(wl_surface*)> surfaceOrigin,
        SeatEvents events, PointerImage* pointerImage = nullptr, int32_t scale = 1);
    ~SeatInput();
    SeatInput(const SeatInput&) = delete;
    SeatInput& operator=(const SeatInput&) = delete;

    bool hasPointer() const { return m_pointer != nullptr; }
    bool hasKeyboard() const { return m_keyboard != nullptr; }

    // Shows the pointer over our surfaces, or hides it there again.
    void showPointer(bool shown);

    // Our surfaces went (a box of ours takes the keyboard) or came back: a
    // key held when they come back was pressed for the box, not for us.
    void surfacesShown(bool shown);

    // The listeners' state; defined beside them.
    struct Keys;

private:
    void applyPointerImage(wl_pointer* pointer);
    static void onCapabilities(void* data, wl_seat* seat, uint32_t capabilities);

    std::function<TPoint(wl_surface*)> m_surfaceOrigin;
    SeatEvents m_events;
    int32_t m_scale;
    TPoint m_origin;
    wl_display* m_display;
    Owned<wl_seat> m_seat;
    Owned<wl_pointer> m_pointer;
    Owned<wl_keyboard> m_keyboard;
    std::unique_ptr<Keys> m_keys;
    PointerImage* m_pointerImage;
    bool m_pointerShown = false;
    std::optional<uint32_t> m_enterSerial; // while the pointer is over a surface of ours
    bool m_capabilitiesKnown = false; // the seat has told what it had when we came
    bool m_surfacesShown = true;
    // A pointer that came while our surfaces showed, with no left press heard
    // from it yet: a left release from it stands for that press.
    bool m_pressBeforePointer = false;
    // Expires with the seat, which a listener may end from inside our own.
    std::shared_ptr<const bool> m_alive = std::make_shared<const bool>(true);

    friend struct SeatListeners;
};

} // namespace platform::wayland
