// The error box that the saver shows at its start (BMP mode with a file that
// is no bitmap), under a headless sway: through sway's XWayland, as on a
// sway desktop, and through the toolkit's Wayland plugin where there is no
// XWayland. The box is on screen and has the keyboard, a key answers it, the
// overlay then shows, and a key ends the saver.

#include "tests/sanitizers/sanitizer_build.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/screen_coverage.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Desktop = 0xFF336699;

ScreenCoverage coverageOf(const platform::Surface& shot) { return CoverageOf(shot, Desktop); }

} // namespace

struct BoxCase {
    const char* name;
    bool xwayland; // else no DISPLAY: the toolkit's Wayland plugin shows it
};

void PrintTo(const BoxCase& test, std::ostream* out) { *out << test.name; }

class SaverBox : public testing::TestWithParam<BoxCase> { };

TEST_P(SaverBox, TheBoxOfABadBitmapShowsOverTheSaverAndAKeyAnswersIt)
{
    const bool xwayland = GetParam().xwayland;
    if (!xwayland && !HeadlessSway::toolkitWaylandPluginInstalled())
        GTEST_SKIP() << "the toolkit's Wayland plugin (qt6-wayland) is not installed";
    HeadlessSway sway(nullptr, xwayland);
    ASSERT_EQ(sway.failure(), "");
    ASSERT_TRUE(sway.addKeyboard()) << "sway lists no keyboard";
    ASSERT_TRUE(sway.swaymsg("output '*' bg '#336699' solid_color"));
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return coverageOf(sway.screenshot("")).desktop == 640 * 480; }));
    const std::string display = xwayland ? sway.xDisplay() : std::string();
    ASSERT_EQ(display.empty(), !xwayland) << "sway gave its clients no DISPLAY";

    // As installed for sway's user, who runs it: the widget library beside
    // the program shows the box, the Wayland library the overlay.
    const std::string folder = sway.directory() + "/saver";
    fs::create_directories(folder);
    for (const char* file : { "lumero32", "lumero32-wayland.so", "lumero32-desktop-picture.so", "lumero32-widgets.so" })
        fs::copy_file(std::string(LUMERO_BUILD_DIR "/") + file, folder + "/" + file);
    std::ofstream(folder + "/not-a-bitmap.bmp") << "This is text, not a bitmap.\n";
    std::ofstream(folder + "/lumero32.INI")
        << "[Lumero32]\nSize=100\nRGBorBmp=1\nBackBmpFile=" << folder << "/not-a-bitmap.bmp\n";
    if (geteuid() == 0) {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            ASSERT_EQ(chown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
        ASSERT_EQ(chown(folder.c_str(), 65534, 65534), 0);
    }
    // Qt's Wayland plugin leaves the proxies of its registry's globals when
    // the box's application object goes: under AddressSanitizer their
    // stacks end in libwayland-client (no frame pointers), where no
    // suppression can tell them from ours, so that case looks for no leaks.
    const std::string sanitizer = !xwayland && UnderShadowMemorySanitizer ? "ASAN_OPTIONS=detect_leaks=0 " : "";
    const int saver
        = sway.start((xwayland ? "DISPLAY=" + display + " " : "") + sanitizer + "exec " + folder + "/lumero32 /s");
    ASSERT_GT(saver, 0);

    // The box: a window of ours with the focus, and on screen something
    // other than the desktop's colour and black.
    std::string tree;
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return sway.window("lumero32", &tree).focused; }))
        << "no focused box in sway's tree:\n"
        << tree;
    ScreenCoverage seen = coverageOf(sway.screenshot(""));
    EXPECT_GT(seen.other, 10000) << "black " << seen.black << ", desktop " << seen.desktop;

    // Return, once, answers it; the box goes and the overlay shows: black
    // without spots, since no frame is drawn after the picture failed.
    ASSERT_TRUE(sway.type("-k Return"));
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return !sway.window("lumero32", &tree).exists; }))
        << "the box is still there:\n"
        << tree;
    EXPECT_TRUE(HeadlessSway::waitFor([&] {
        seen = coverageOf(sway.screenshot(""));
        return seen.black == 640 * 480;
    })) << "black "
        << seen.black << ", desktop " << seen.desktop << ", other " << seen.other;

    // A key, once, ends the saver with 0.
    ASSERT_TRUE(sway.type("-k x"));
    int status = 0;
    const bool ended = HeadlessSway::waitFor([&] { return HeadlessSway::reaped(saver, status); });
    if (!ended)
        HeadlessSway::killAndReap(saver, status);
    ASSERT_TRUE(ended) << "the key did not end the saver";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

INSTANTIATE_TEST_SUITE_P(Wayland, SaverBox,
    testing::Values(BoxCase { "ThroughXWayland", true }, BoxCase { "ThroughTheToolkitsWaylandPlugin", false }),
    [](const testing::TestParamInfo<BoxCase>& info) { return std::string(info.param.name); });
