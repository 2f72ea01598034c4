#pragma once

// The pixels of an X screen as a test reads them, straight from the server
// with GetImage requests of a few rows each: the server never holds more
// than one such strip for the test, so a server with little memory to spare
// (or a busy test that reads its replies late) is not pushed over by the
// reading itself, as a whole-screen request of a screenshot tool would.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace test_support {

struct Rgb {
    uint8_t r = 0, g = 0, b = 0;
    friend bool operator==(const Rgb&, const Rgb&) = default;
};

struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb; // 3 bytes a pixel, row after row
    Rgb at(int x, int y) const
    {
        const size_t i = (size_t(y) * width + x) * 3;
        return { rgb[i], rgb[i + 1], rgb[i + 2] };
    }
};

// The area of the root window of `display` (empty: $DISPLAY); the whole
// screen when width or height is 0; pixels off the screen are black. Read under a server grab so that it
// shows one moment. Nothing when the server cannot be
// reached or refuses a request; `error` then says why.
std::optional<RgbImage> ReadRootPixels(
    const std::string& display, std::string& error, int left = 0, int top = 0, int width = 0, int height = 0);

// Gives the keyboard focus back to the window under the pointer, as a server
// starts without a window manager: a window manager that ended unasked (a
// test that failed half way) may leave it on no window, and every later key
// would go nowhere. Whether the server could be reached.
bool ResetInputFocus(const std::string& display);

} // namespace test_support
