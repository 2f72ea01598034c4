/*
 * Drives the program under test from outside the process. It copies the built program and its
 * widget library into a fresh folder, runs shell tools through system and popen, and polls xdotool
 * until a window appears or holds the focus. It also scans /proc for environment markers and turns
 * root-window pixels or ImageMagick PPM output into Screenshots. The waits share the polling shape
 * of WaitUntil, with a deadline that is never shorter than DefaultDeadline. WaitForFramesDrawn
 * compares successive captures of an area and counts a frame only when the picture changed and
 * still holds black.
 */
#include "e2e_support.h"

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace e2e {

namespace fs = std::filesystem;

namespace {

    // Between two polls of a thing waited for.
    void pause() { std::this_thread::sleep_for(std::chrono::milliseconds(20)); }

} // namespace

Installation::Installation()
{
    // The folder is fresh, so copy_file's default options, which fail on an existing target, never
    // meet one. A missing build file throws and fails the fixture.
    fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32", program());
    // The widget library goes with the program, as an installation lays it out.
    fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32-widgets.so", m_folder.path() / "lumero32-widgets.so");
}

Installation::~Installation() = default;

void Installation::writeSettings(const std::string& iniText) const
{
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // caller starts the program.
    std::ofstream(m_folder.path() / "lumero32.INI") << iniText;
}

void Run(const std::string& command)
{
    // A nonzero shell status, such as a command that is not found, is only reported and never
    // thrown, so the test goes on.
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "command failed: %s\n", command.c_str());
}

std::string Capture(const std::string& command)
{
    std::string out;
    // When popen fails the result is empty, just as for a command that printed nothing.
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe)
        return out;
    char buffer[4096];
    size_t n;
    // Reading to end of file blocks until the command closes its output.
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
        out.append(buffer, n);
    pclose(pipe);
    return out;
}

namespace {

    // The deadline of a wait for a window: the caller's, but never less than
    // a loaded machine may need to start a program and show its window.
    std::chrono::milliseconds deadlineFor(int timeoutMs)
    {
        // A timeoutMs shorter than DefaultDeadline is raised to it; a longer one stands as given.
        return std::max(std::chrono::milliseconds(timeoutMs), test_support::DefaultDeadline);
    }

    std::optional<uint32_t> waitForSearch(const std::string& searchArgs, int timeoutMs)
    {
        std::optional<uint32_t> found;
        WaitUntil(
            [&] {
                // head keeps the first id. stoul stops at the newline. Empty output leaves found
                // unset, so the poll repeats.
                const std::string out = Capture("xdotool search " + searchArgs + " 2>/dev/null | head -n1");
                if (!out.empty())
                    found = uint32_t(std::stoul(out));
                return found.has_value();
            },
            "a window for xdotool search " + searchArgs, deadlineFor(timeoutMs));
        return found;
    }

} // namespace

std::optional<uint32_t> WaitForWindowOfClass(const std::string& windowClass, int timeoutMs)
{
    // xdotool matches a regular expression, so the anchors keep "TDesktop" from also finding
    // "TDesktopWindow".
    return waitForSearch("--class '^" + windowClass + "$'", timeoutMs);
}

std::optional<uint32_t> WaitForVisibleWindowOfClass(const std::string& windowClass, int timeoutMs)
{
    return waitForSearch("--onlyvisible --class '^" + windowClass + "$'", timeoutMs);
}

std::optional<uint32_t> WaitForWindowNamed(const std::string& title, int timeoutMs)
{
    return waitForSearch("--onlyvisible --name '^" + title + "$'", timeoutMs);
}

std::optional<uint32_t> WaitForFocusedWindowNamed(const std::string& title, int timeoutMs)
{
    const std::string search = "xdotool search --onlyvisible --name '^" + title + "$' 2>/dev/null";
    std::optional<uint32_t> found;
    WaitUntil(
        [&] {
            const std::string focus = Capture("xdotool getwindowfocus 2>/dev/null");
            std::istringstream ids(Capture(search));
            // Ids are compared as numbers. An empty focus reply matches none, and the poll goes
            // on.
            for (std::string id; ids >> id;)
                if (!focus.empty() && std::stoul(focus) == std::stoul(id))
                    found = uint32_t(std::stoul(id));
            return found.has_value();
        },
        "the focus on a window named " + title, deadlineFor(timeoutMs));
    return found;
}

std::vector<int> ProcessesMarked(const std::string& assignment)
{
    std::vector<int> found;
    for (const auto& entry : fs::directory_iterator("/proc")) {
        const std::string name = entry.path().filename().string();
        // Only numeric entries are processes; names such as "self" are skipped.
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        // A process that has exited, or whose environ cannot be read, gives a failed stream, so
        // nothing is added for it.
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        std::string variable;
        // Variables are separated by NUL. A whole-entry match keeps "A=1" from matching "A=10".
        while (std::getline(in, variable, '\0'))
            if (variable == assignment) {
                found.push_back(std::stoi(name));
                break;
            }
    }
    return found;
}

Screenshot Screenshot::ofRoot() { return ofArea(0, 0, 0, 0); }

Screenshot Screenshot::ofArea(int left, int top, int width, int height)
{
    std::string error;
    std::optional<test_support::RgbImage> image = test_support::ReadRootPixels("", error, left, top, width, height);
    if (!image)
        throw std::runtime_error("no picture of the screen: " + error);
    return fromImage(std::move(*image));
}

Screenshot Screenshot::fromImage(test_support::RgbImage image)
{
    Screenshot shot;
    shot.m_width = image.width;
    shot.m_height = image.height;
    shot.m_rgb = std::move(image.rgb);
    return shot;
}

Screenshot Screenshot::ofFile(const std::string& path)
{
    return fromPpm(Capture("convert '" + path + "' -depth 8 ppm:- 2>/dev/null"));
}

Screenshot Screenshot::fromPpm(const std::string& ppm)
{
    Screenshot shot;
    std::istringstream in(ppm);
    std::string magic;
    int maxValue = 0;
    in >> magic >> shot.m_width >> shot.m_height >> maxValue;
    // Skips the single whitespace byte after the maximum value, where the binary pixels begin.
    in.get();
    if (magic != "P6" || maxValue != 255)
        throw std::runtime_error("ImageMagick gave no picture of the file");
    // resize zero-fills, so data that ends early leaves black pixels instead of stale bytes.
    shot.m_rgb.resize(size_t(shot.m_width) * shot.m_height * 3);
    in.read(reinterpret_cast<char*>(shot.m_rgb.data()), std::streamsize(shot.m_rgb.size()));
    return shot;
}

Rgb Screenshot::at(int x, int y) const
{
    // Pixels are row-major, 3 bytes each, with no bounds check. For example, at width 1024 the
    // point (2, 1) starts at byte (1024 + 2) * 3 = 3078.
    size_t i = (size_t(y) * m_width + x) * 3;
    return { m_rgb[i], m_rgb[i + 1], m_rgb[i + 2] };
}

testing::AssertionResult WaitForFramesDrawn(Process& saver, int frames, int left, int top, int width, int height)
{
    std::string ignored;
    std::vector<uint8_t> previous
        = test_support::ReadRootPixels("", ignored, left, top, width, height).value_or(test_support::RgbImage {}).rgb;
    int drawn = 0;
    const auto deadline = std::chrono::steady_clock::now() + test_support::DefaultDeadline;
    while (drawn < frames) {
        if (!saver.running())
            return testing::AssertionFailure() << "the saver ended after " << drawn << " of " << frames << " frames";
        if (std::chrono::steady_clock::now() >= deadline)
            return testing::AssertionFailure() << "only " << drawn << " of " << frames << " frames were drawn in time";
        std::string error;
        std::optional<test_support::RgbImage> now = test_support::ReadRootPixels("", error, left, top, width, height);
        if (!now)
            return testing::AssertionFailure() << error;
        // Any pure black pixel is taken as the saver's window still covering the area.
        const bool covered = [&] {
            for (size_t i = 0; i + 2 < now->rgb.size(); i += 3)
                if (now->rgb[i] == 0 && now->rgb[i + 1] == 0 && now->rgb[i + 2] == 0)
                    return true;
            return false;
        }();
        if (covered && now->rgb != previous)
            ++drawn;
        // previous is replaced after every poll, so each counted frame must differ from the
        // capture just before it.
        previous = std::move(now->rgb);
        pause();
    }
    // Catches a saver that exited after its last counted frame.
    return saver.running() ? testing::AssertionSuccess() : testing::AssertionFailure() << "the saver ended";
}

void PressKey(const std::string& key) { Run("xdotool key " + key); }

void MovePointer(int x, int y) { Run("xdotool mousemove " + std::to_string(x) + " " + std::to_string(y)); }

} // namespace e2e
