#pragma once

// Drives the real program from outside, as a person would: starts it, types
// and moves the pointer with xdotool, and reads the screen with ImageMagick.

#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"
#include "tests/support/x_screen.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace e2e {

// A copy of the program in a fresh folder of its own, so that it uses the
// settings file written beside it there.
class Installation {
public:
    Installation();
    ~Installation();
    const std::filesystem::path& folder() const { return m_folder.path(); }
    std::filesystem::path program() const { return m_folder / "lumero32"; }
    void writeSettings(const std::string& iniText) const;

private:
    test_support::TempFolder m_folder { "lumero-e2e" };
};

using Process = test_support::ChildProcess;

// Runs a shell command; says so on standard error when it fails.
void Run(const std::string& command);

// Runs a shell command and returns what it printed.
std::string Capture(const std::string& command);

// Waits until some window with this WM_CLASS class (or title) exists; its id.
std::optional<uint32_t> WaitForWindowOfClass(const std::string& windowClass, int timeoutMs);
// The same, but only once the window is mapped and viewable.
std::optional<uint32_t> WaitForVisibleWindowOfClass(const std::string& windowClass, int timeoutMs);
std::optional<uint32_t> WaitForWindowNamed(const std::string& title, int timeoutMs);
// Waits until a visible window of this title holds the keyboard focus, so
// that a key pressed now reaches it (a message box); its id.
std::optional<uint32_t> WaitForFocusedWindowNamed(const std::string& title, int timeoutMs);

// The processes whose environment holds this NAME=value, the program's own
// and every one it started, wherever they live on.
std::vector<int> ProcessesMarked(const std::string& assignment);

using test_support::Rgb;
using test_support::WaitUntil;

class Screenshot {
public:
    // The screen of $DISPLAY, read in strips. A server that cannot be read
    // fails the test with the reason rather than give a wrong picture.
    static Screenshot ofRoot();
    // The same for a part of the screen.
    static Screenshot ofArea(int left, int top, int width, int height);
    // A picture file, read with ImageMagick.
    static Screenshot ofFile(const std::string& path);
    int width() const { return m_width; }
    int height() const { return m_height; }
    Rgb at(int x, int y) const;
    // Row y's pixels, 3 bytes each, for a comparison that does not go pixel
    // by pixel.
    const uint8_t* row(int y) const { return m_rgb.data() + size_t(y) * m_width * 3; }

private:
    static Screenshot fromImage(test_support::RgbImage image);
    static Screenshot fromPpm(const std::string& ppm);
    int m_width = 0;
    int m_height = 0;
    std::vector<uint8_t> m_rgb;
};

// Waits until the saver has drawn `frames` frames from now on in this part
// of the screen (the whole screen when width is 0): the picture there
// changed that many times while the saver ran, with black of its window
// still in it. The proof that what happened before this call (a key, a
// movement) was taken by the saver's loop and did not end it.
testing::AssertionResult WaitForFramesDrawn(
    Process& saver, int frames, int left = 0, int top = 0, int width = 0, int height = 0);

void PressKey(const std::string& key);
void MovePointer(int x, int y);

} // namespace e2e
