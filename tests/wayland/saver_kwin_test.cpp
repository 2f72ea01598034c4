// The saver under a second compositor with layer-shell: KDE Plasma's KWin,
// virtual, of the test's own. It covers the screen (KWin's screenshot
// interface sees it) and a key ends it (KWin's fake-input protocol types it).

#include "tests/wayland/headless_sway.h"
#include "tests/wayland/virtual_kwin.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t Desktop = 0xFF336699; // swaybg's colour on the background layer
constexpr int32_t SpotSize = 100;

struct Coverage {
    int64_t black = 0;
    int64_t desktop = 0;
    int64_t other = 0;
};

Coverage coverageOf(const platform::Surface& shot)
{
    Coverage seen;
    for (int32_t y = 0; y < shot.height(); ++y)
        for (int32_t x = 0; x < shot.width(); ++x) {
            const uint32_t pixel = shot.pixel(x, y);
            seen.black += pixel == platform::OpaqueBlack;
            seen.desktop += pixel == Desktop;
            seen.other += pixel != Desktop && pixel != platform::OpaqueBlack;
        }
    return seen;
}

} // namespace

TEST(SaverKWin, CoversTheScreenAndAKeyEndsIt)
{
    const VirtualKWin kwin;
    if (!kwin.unavailable().empty())
        GTEST_SKIP() << kwin.unavailable();
    ASSERT_EQ(kwin.failure(), "");

    // A desktop of a known colour first, on KWin's background layer.
    const int background = kwin.start("exec swaybg -c '#336699'");
    ASSERT_GT(background, 0);
    platform::Surface shot;
    ASSERT_TRUE(HeadlessSway::waitFor([&] {
        shot = kwin.screenshot();
        return shot.bounds() == TRect { 0, 0, 640, 480 } && coverageOf(shot).desktop == 640 * 480;
    })) << "the desktop did not show";

    // The program beside its settings, in a folder of KWin's user, who runs
    // it as on a desktop; no X server, so only Wayland can show it.
    const std::string folder = kwin.directory() + "/saver";
    fs::create_directories(folder);
    fs::copy_file(LUMERO_BUILD_DIR "/lumero32", folder + "/lumero32");
    fs::copy_file(LUMERO_BUILD_DIR "/lumero32-kwin-keys", folder + "/lumero32-kwin-keys");
    std::ofstream(folder + "/lumero32.INI") << "[Lumero32]\nSize=" << SpotSize << "\nRGBorBmp=0\n";
    if (geteuid() == 0) {
        for (const auto& entry : fs::recursive_directory_iterator(folder))
            ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
        ASSERT_EQ(lchown(folder.c_str(), 65534, 65534), 0);
    }
    const int saver = kwin.start("exec " + folder + "/lumero32 /s");
    ASSERT_GT(saver, 0);

    // Black over the whole output but for two spots of its picture; no pixel
    // of the desktop is left.
    const double spotArea = M_PI * SpotSize * SpotSize / 4;
    Coverage seen;
    const bool covered = HeadlessSway::waitFor([&] {
        shot = kwin.screenshot();
        seen = coverageOf(shot);
        return shot.bounds() == TRect { 0, 0, 640, 480 } && seen.desktop == 0 && seen.other > spotArea;
    });
    EXPECT_TRUE(covered) << "black " << seen.black << ", desktop " << seen.desktop << ", other " << seen.other;
    EXPECT_GT(seen.other, int64_t(1.2 * spotArea));
    EXPECT_LT(seen.other, int64_t(2.1 * spotArea));
    EXPECT_GT(seen.black, 640 * 480 - int64_t(2.1 * spotArea));

    // A key ends it at once with 0, and the desktop shows again.
    const auto typed = Clock::now();
    EXPECT_EQ(kwin.run("exec " + folder + "/lumero32-kwin-keys " + std::to_string(KEY_X)), 0);
    int status = 0;
    const bool ended = HeadlessSway::waitFor([&] { return waitpid(saver, &status, WNOHANG) == saver; });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - typed);
    if (!ended) {
        kill(saver, SIGKILL);
        waitpid(saver, &status, 0);
    }
    ASSERT_TRUE(ended) << "the key did not end the saver";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::printf("the saver ended %lld ms after the key tool started\n", static_cast<long long>(took.count()));
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return coverageOf(kwin.screenshot()).desktop == 640 * 480; }))
        << "the overlay stayed after the saver ended";

    kill(background, SIGTERM);
    waitpid(background, &status, 0);
}
