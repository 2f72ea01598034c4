// The saver under a second compositor with layer-shell: KDE Plasma's KWin,
// virtual, of the test's own. It covers the screen (KWin's screenshot
// interface sees it) and a key ends it (KWin's fake-input protocol types it),
// started by hand and by swayidle's line.

#include "tests/support/spawn.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/screen_coverage.h"
#include "tests/wayland/solid_bmp.h"
#include "tests/wayland/virtual_kwin.h"

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <linux/input-event-codes.h>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr uint32_t Desktop = 0xFF336699; // swaybg's colour on the background layer
constexpr int32_t SpotSize = 100;

ScreenCoverage coverageOf(const platform::Surface& shot) { return CoverageOf(shot, Desktop); }

} // namespace

// KWin with a desktop of a known colour on its background layer, and the
// program beside its settings in a folder of KWin's user, who runs it as on
// a desktop; no X server, so only Wayland can show it.
class KWinDesktop : public testing::Test {
protected:
    void SetUp() override
    {
        m_kwin = std::make_unique<VirtualKWin>(outputs());
        if (!m_kwin->unavailable().empty())
            GTEST_SKIP() << m_kwin->unavailable();
        ASSERT_EQ(m_kwin->failure(), "");
        m_background = m_kwin->start("exec swaybg -c '#336699'");
        ASSERT_GT(m_background, 0);
        ASSERT_TRUE(HeadlessSway::waitFor([&] { return showsTheDesktop(); })) << "the desktop did not show";

        m_folder = m_kwin->directory() + "/saver";
        fs::create_directories(m_folder);
        for (const char* file :
            { "lumero32", "lumero32-wayland.so", "lumero32-desktop-picture.so", "lumero32-kwin-keys" })
            fs::copy_file(std::string(LUMERO_BUILD_DIR "/") + file, m_folder + "/" + file);
        std::ofstream(m_folder + "/lumero32.INI") << "[Lumero32]\nSize=" << SpotSize << "\nRGBorBmp=0\n";
        if (geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(m_folder))
                ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
            ASSERT_EQ(lchown(m_folder.c_str(), 65534, 65534), 0);
        }
    }

    void TearDown() override
    {
        test_support::Stop(m_background, std::chrono::seconds(10));
        m_kwin.reset();
    }

    virtual int outputs() const { return 1; }
    int64_t area() const { return int64_t(m_kwin->layout().width()) * m_kwin->layout().height(); }

    bool showsTheDesktop() const
    {
        const platform::Surface shot = m_kwin->screenshot();
        return shot.bounds() == m_kwin->layout() && coverageOf(shot).desktop == area();
    }

    // Black over the whole output but for two spots of its picture, or all
    // black where the spots show a picture the saver could not take; no pixel
    // of the desktop is left.
    void expectCovered(bool blackSpots = false) const
    {
        const double spotArea = M_PI * SpotSize * SpotSize / 4;
        ScreenCoverage seen;
        const bool covered = HeadlessSway::waitFor([&] {
            const platform::Surface shot = m_kwin->screenshot();
            seen = coverageOf(shot);
            return shot.bounds() == m_kwin->layout() && seen.desktop == 0
                && (blackSpots ? seen.black == area() : seen.other > spotArea);
        });
        EXPECT_TRUE(covered) << "black " << seen.black << ", desktop " << seen.desktop << ", other " << seen.other;
        if (blackSpots)
            return;
        EXPECT_GT(seen.other, int64_t(1.2 * spotArea));
        EXPECT_LT(seen.other, int64_t(2.1 * spotArea));
        EXPECT_GT(seen.black, area() - int64_t(2.1 * spotArea));
    }

    int typeKey() const { return m_kwin->run("exec " + m_folder + "/lumero32-kwin-keys " + std::to_string(KEY_X)); }

    // A key ends the saver with 0.
    void expectKeyEnds(int saver) const
    {
        EXPECT_EQ(typeKey(), 0);
        int status = 0;
        const bool ended = HeadlessSway::waitFor([&] { return HeadlessSway::reaped(saver, status); });
        if (!ended)
            HeadlessSway::killAndReap(saver, status);
        ASSERT_TRUE(ended) << "the key did not end the saver";
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    }

    // Plasma's desktop file naming a picture of one colour as the
    // wallpaper, and SCREEN mode's settings, all to KWin's user.
    void setPlasmaWallpaper(uint32_t colour) const
    {
        WriteSolidBmp(m_folder + "/wallpaper.bmp", colour);
        const std::string config = m_kwin->directory() + "/.config";
        fs::create_directories(config);
        std::ofstream(config + "/plasma-org.kde.plasma.desktop-appletsrc")
            << "[Containments][1]\nwallpaperplugin=org.kde.image\n\n"
               "[Containments][1][Wallpaper][org.kde.image][General]\nFillMode=0\nImage=file://"
            << m_folder << "/wallpaper.bmp\n";
        std::ofstream(m_folder + "/lumero32.INI") << "[Lumero32]\nSize=" << SpotSize << "\nRGBorBmp=2\n";
        if (geteuid() == 0) {
            for (const std::string& path : { config, config + "/plasma-org.kde.plasma.desktop-appletsrc",
                     m_folder + "/wallpaper.bmp", m_folder + "/lumero32.INI" })
                ASSERT_EQ(lchown(path.c_str(), 65534, 65534), 0) << path;
        }
    }

    std::unique_ptr<VirtualKWin> m_kwin;
    std::string m_folder;
    int m_background = -1;
};

struct ModeCase {
    const char* name;
    int outputs;
    const char* imageMode; // RGBorBmp
    // SCREEN mode: KWin gives ordinary clients no screen copy, so the spots
    // show black.
    bool blackSpots;
};

void PrintTo(const ModeCase& test, std::ostream* out) { *out << test.name; }

class SaverKWin : public KWinDesktop, public testing::WithParamInterface<ModeCase> {
protected:
    int outputs() const override { return GetParam().outputs; }
};

TEST_P(SaverKWin, CoversTheScreenAndAKeyEndsIt)
{
    std::ofstream(m_folder + "/lumero32.INI")
        << "[Lumero32]\nSize=" << SpotSize << "\nRGBorBmp=" << GetParam().imageMode << "\n";
    const int saver = m_kwin->start("exec " + m_folder + "/lumero32 /s");
    ASSERT_GT(saver, 0);
    expectCovered(GetParam().blackSpots);

    // A key ends it at once with 0, and the desktop shows again.
    const auto typed = Clock::now();
    EXPECT_EQ(typeKey(), 0);
    int status = 0;
    const bool ended = HeadlessSway::waitFor([&] { return HeadlessSway::reaped(saver, status); });
    const auto took = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - typed);
    if (!ended)
        HeadlessSway::killAndReap(saver, status);
    ASSERT_TRUE(ended) << "the key did not end the saver";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    std::printf("the saver ended %lld ms after the key tool started\n", static_cast<long long>(took.count()));
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return showsTheDesktop(); })) << "the overlay stayed after the saver ended";
}

INSTANTIATE_TEST_SUITE_P(Wayland, SaverKWin,
    testing::Values(ModeCase { "Rgb", 1, "0", false }, ModeCase { "RgbTwoOutputs", 2, "0", false },
        ModeCase { "ScreenWithoutScreenCopy", 1, "2", true }),
    [](const testing::TestParamInfo<ModeCase>& info) { return std::string(info.param.name); });

// KWin gives no copy of the screen: in a Plasma session SCREEN mode's spots
// show Plasma's wallpaper, as Plasma's desktop file names it, and nothing
// else.
TEST_F(KWinDesktop, ScreenModeShowsPlasmasWallpaper)
{
    constexpr uint32_t Wallpaper = 0xFFCC6633;
    ASSERT_NO_FATAL_FAILURE(setPlasmaWallpaper(Wallpaper));
    const int saver = m_kwin->start("XDG_CURRENT_DESKTOP=KDE exec " + m_folder + "/lumero32 /s");
    ASSERT_GT(saver, 0);
    const double spotArea = M_PI * SpotSize * SpotSize / 4;
    ScreenCoverage seen;
    EXPECT_TRUE(HeadlessSway::waitFor([&] {
        const platform::Surface shot = m_kwin->screenshot();
        seen = CoverageOf(shot, Wallpaper);
        return shot.bounds() == m_kwin->layout() && seen.other == 0 && seen.desktop > 1.2 * spotArea
            && seen.desktop < 2.1 * spotArea;
    })) << "black "
        << seen.black << ", wallpaper " << seen.desktop << ", other " << seen.other;
    expectKeyEnds(saver);
}

// The wallpaper comes from the desktop picture library, which the Wayland
// library loads only then: without it (a program copied without it) the
// spots show black, and one line says why.
TEST_F(KWinDesktop, ScreenModeWithoutTheDesktopPictureLibraryShowsBlackAndSaysWhy)
{
    ASSERT_NO_FATAL_FAILURE(setPlasmaWallpaper(0xFFCC6633));
    ASSERT_TRUE(fs::remove(m_folder + "/lumero32-desktop-picture.so"));
    const std::string errors = m_folder + "/saver.err";
    const int saver = m_kwin->start("XDG_CURRENT_DESKTOP=KDE exec " + m_folder + "/lumero32 /s 2>" + errors);
    ASSERT_GT(saver, 0);
    expectCovered(true);
    expectKeyEnds(saver);
    std::ifstream file(errors);
    std::string line;
    std::vector<std::string> matching;
    while (std::getline(file, line))
        if (line.find("no copy of the screen") != std::string::npos)
            matching.push_back(line);
    ASSERT_EQ(matching.size(), 1u) << "the saver's stderr said no one line of the screen's picture";
    EXPECT_TRUE(matching[0].starts_with(
        "lumero32: the compositor gives no copy of the screen, and neither the portal's screenshot nor the wallpaper "
        "can be read: cannot load the desktop picture library: lumero32-desktop-picture.so is neither in "
        + m_folder + "/ nor in "))
        << matching[0];
    EXPECT_TRUE(matching[0].ends_with("; SCREEN mode's spots show black")) << matching[0];
}

// The README's line for KDE Plasma: swayidle starts it once KWin's seat has
// been idle for its timeout, and a key ends it. The line runs between two
// notes in a file, so that each step is waited for on its own: the start
// after the timeout, then the cover from that start on, then the end and its
// status. Swayidle goes as soon as the saver has ended, so that no later
// timeout can start it again while the test looks for the desktop.
TEST_F(KWinDesktop, SwayidleStartsItAfterItsTimeoutAndAKeyEndsIt)
{
    const std::string runs = m_folder + "/runs";
    const auto noted = [&] {
        std::ifstream file(runs);
        return std::string((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    };
    const int swayidle = m_kwin->start("exec swayidle -w timeout 3 'echo started >>" + runs + "; " + m_folder
        + "/lumero32 /s; echo ended $? >>" + runs + "'");
    ASSERT_GT(swayidle, 0);
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return !noted().empty(); }))
        << "swayidle did not start the saver after its timeout";
    expectCovered();
    EXPECT_EQ(noted(), "started\n") << "the saver ended before the key";
    EXPECT_EQ(typeKey(), 0);
    const bool ended = HeadlessSway::waitFor([&] { return noted().find("ended") != std::string::npos; });
    kill(swayidle, SIGTERM);
    EXPECT_TRUE(ended) << "the key did not end the saver";
    EXPECT_EQ(noted(), "started\nended 0\n");
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return showsTheDesktop(); })) << "the overlay stayed after the saver ended";
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return HeadlessSway::ended(swayidle); }));
}
