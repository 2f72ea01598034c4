#pragma once

#include "common/types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

struct wl_display;

// A compositor of the test's own, on its own thread: outputs and the newer
// screen copy alone (ext-image-copy-capture with output sources, shared
// memory), for the compositors that offer that instead of wlr-screencopy.
// Each output's copy is filled with PixelAt, or fails when asked to.
//
// Given a keyboard or a pointer, it offers surfaces, a layer shell (whose
// surfaces it never configures) and a seat too, whose keyboard and pointer
// play their scripts to the client at once (see Keyboard and Pointer), the
// keyboard with the keymap of xkbcommon's default layout.
class CaptureCompositor {
public:
    struct Output {
        TRect place; // in the layout, at scale 1
        bool copyFails = false;
    };

    // What the seat's keyboard does, in evdev key codes. When the client asks
    // for it: the keymap; enter on the client's last surface with `held`
    // down and `modifiers` (xkb modifier names, "Mod1" for Alt) in effect;
    // the release of `held`; a press and release of each of `typed`; then a
    // leave and a second enter with `heldAtSecondEnter` down, as when the
    // focus moves from one of the client's surfaces to another.
    struct Keyboard {
        bool thereAtTheStart = false; // else the seat gains it right after it is bound
        std::vector<uint32_t> held {};
        std::vector<std::string> modifiers {};
        std::vector<uint32_t> typed {};
        std::vector<uint32_t> heldAtSecondEnter {};
    };

    // What the seat's pointer does when the client asks for it: enter on the
    // client's last surface, then each of `buttons` (an evdev button code,
    // pressed or released) in turn.
    struct Pointer {
        bool thereAtTheStart = false; // else the seat gains it right after it is bound
        std::vector<std::pair<uint32_t, bool>> buttons {};
    };

    explicit CaptureCompositor(std::vector<Output> outputs, std::optional<Keyboard> keyboard = std::nullopt,
        std::optional<Pointer> pointer = std::nullopt);
    ~CaptureCompositor();
    CaptureCompositor(const CaptureCompositor&) = delete;
    CaptureCompositor& operator=(const CaptureCompositor&) = delete;

    // The absolute path of its socket; empty when it could not start.
    const std::string& socket() const { return m_socket; }
    const std::vector<Output>& outputs() const { return m_outputs; }

    // The colour of pixel (x, y) of output `index`'s copy, 0xXXRRGGBB: unlike
    // its neighbours, so that a pixel out of place shows.
    static uint32_t PixelAt(size_t index, int32_t x, int32_t y);

    // What each output's global carries.
    struct OutputGlobal {
        size_t index;
        Output output;
    };
    // The keyboard's and the pointer's scripts and the surface they enter.
    struct Seat;

private:
    void run();

    std::vector<Output> m_outputs;
    std::vector<std::unique_ptr<OutputGlobal>> m_globals;
    std::unique_ptr<Seat> m_seat;
    std::string m_directory;
    std::string m_socket;
    wl_display* m_display = nullptr;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
