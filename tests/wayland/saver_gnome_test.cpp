// The saver under GNOME, which offers no layer-shell: gnome-shell headless,
// of the test's own. The saver's fullscreen windows cover every monitor and
// the shell's top bar, show black with the spots, end on a key and on a
// movement, and SCREEN mode, with no screen copy to take, shows the
// desktop's wallpaper.

#include "tests/wayland/headless_gnome.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/screen_coverage.h"
#include "tests/wayland/shell_text.h"
#include "tests/wayland/solid_bmp.h"

#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <memory>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Desktop = 0xFF336699; // the shell's background colour
constexpr uint32_t Wallpaper = 0xFFCC6633; // the picture set as wallpaper
constexpr int32_t SpotSize = 100;

struct GnomeCase {
    const char* name;
    int monitors;
    // Wallpaper: SCREEN mode, where the portal may not take screenshots;
    // PortalScreenshot: SCREEN mode, where the user has let it.
    // BadBmp: a text file as the BMP, whose error box shows first.
    enum class Picture { BlackBmp, Rgb, Wallpaper, PortalScreenshot, BadBmp } picture;
    // AltF4: GNOME's close key, with settings that let no key end the saver;
    // PlaySignal: Play mode, where movements end nothing, then SIGTERM.
    enum class End { Key, Movement, AltF4, PlaySignal } end;
    // The second monitor is turned off while the saver runs, then on again.
    bool secondGoesAndComes = false;
    // A window of another program (our settings dialog) has the focus when
    // the saver starts.
    bool focusedWindowFirst = false;
};

void PrintTo(const GnomeCase& test, std::ostream* out) { *out << test.name; }

} // namespace

class SaverGnome : public testing::TestWithParam<GnomeCase> {
protected:
    void SetUp() override
    {
        m_gnome = std::make_unique<HeadlessGnome>(GetParam().monitors);
        ASSERT_EQ(m_gnome->failure(), "");
        m_folder = m_gnome->directory() + "/saver";
        fs::create_directories(m_folder);
        for (const char* file :
            { "lumero32", "lumero32-wayland.so", "lumero32-desktop-picture.so", "lumero32-widgets.so" })
            fs::copy_file(std::string(LUMERO_BUILD_DIR "/") + file, m_folder + "/" + file);
    }

    // The folder and what the test wrote into it, to the shell's user.
    void handOver() const
    {
        if (geteuid() != 0)
            return;
        for (const auto& entry : fs::recursive_directory_iterator(m_folder))
            ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
        ASSERT_EQ(lchown(m_folder.c_str(), 65534, 65534), 0);
    }

    int64_t area() const { return int64_t(m_gnome->layout().width()) * m_gnome->layout().height(); }

    // The screen until `done` holds for its colours, at most the wait's time;
    // the last colours seen in `seen`.
    bool screenUntil(uint32_t desktop, ScreenCoverage& seen, const std::function<bool(const ScreenCoverage&)>& done)
    {
        return HeadlessSway::waitFor([&] {
            const platform::Surface shot = m_gnome->screenshot();
            seen = CoverageOf(shot, desktop);
            return shot.bounds() == m_gnome->layout() && done(seen);
        });
    }

    // Whether a window of ours that is not fullscreen (a box, the dialog)
    // has the focus.
    bool boxFocused() const
    {
        std::string answer;
        return m_gnome->eval("const w = global.display.focus_window; "
                             "String(!!w && w.get_wm_class() === 'lumero32' && !w.is_fullscreen())",
                   &answer)
            && answer == "\"true\"";
    }

    // The shell's windows, for a failure's message: app id, place, fullscreen, focus.
    std::string windows() const
    {
        std::string answer;
        m_gnome->eval("global.get_window_actors().map(a => { const w = a.meta_window; const r = w.get_frame_rect(); "
                      "return w.get_wm_class() + ' ' + r.x + ',' + r.y + ' ' + r.width + 'x' + r.height "
                      "+ (w.is_fullscreen() ? ' fullscreen' : '') + (w.has_focus() ? ' focused' : ''); }).join('; ')",
            &answer);
        return answer;
    }

    std::unique_ptr<HeadlessGnome> m_gnome;
    std::string m_folder;
};

TEST_P(SaverGnome, CoversEveryMonitorAndTheTopBarAndEndsAsAsked)
{
    const GnomeCase& test = GetParam();
    std::ostringstream settings;
    settings << "[Lumero32]\nSize=" << SpotSize << "\n";
    uint32_t desktop = Desktop;
    // Whether GNOME's portal backend takes screenshots in this session: the
    // one of GNOME 48 headless takes none, and there the saver goes on to
    // the wallpaper, here the shell's background colour.
    bool portalScreenshots = false;
    switch (test.picture) {
    case GnomeCase::Picture::BadBmp:
        std::ofstream(m_folder + "/text.bmp") << "not a picture\n";
        settings << "RGBorBmp=1\nBackBmpFile=" << m_folder << "/text.bmp\n";
        break;
    case GnomeCase::Picture::BlackBmp:
        WriteSolidBmp(m_folder + "/black.bmp", 0);
        settings << "RGBorBmp=1\nBackBmpFile=" << m_folder << "/black.bmp\n";
        break;
    case GnomeCase::Picture::Rgb:
        settings << "RGBorBmp=0\n";
        break;
    case GnomeCase::Picture::Wallpaper:
        WriteSolidBmp(m_folder + "/wallpaper.bmp", Wallpaper);
        ASSERT_EQ(m_gnome->run("gsettings set org.gnome.desktop.background picture-uri 'file://" + m_folder
                      + "/wallpaper.bmp' && gsettings set org.gnome.desktop.background picture-options stretched"),
            0);
        desktop = Wallpaper;
        settings << "RGBorBmp=2\n";
        break;
    case GnomeCase::Picture::PortalScreenshot:
        // As the portal's own dialog stores the user's yes for a program
        // outside a sandbox.
        ASSERT_EQ(m_gnome->run("gdbus call --session --dest org.freedesktop.impl.portal.PermissionStore "
                               "--object-path /org/freedesktop/impl/portal/PermissionStore --method "
                               "org.freedesktop.impl.portal.PermissionStore.SetPermission screenshot true screenshot "
                               "'' \"['yes']\" >/dev/null"),
            0);
        settings << "RGBorBmp=2\n";
        {
            std::string offered;
            m_gnome->run("gdbus introspect --session --dest org.freedesktop.impl.portal.desktop.gnome "
                         "--object-path /org/freedesktop/portal/desktop 2>&1",
                &offered);
            portalScreenshots = offered.find("interface org.freedesktop.impl.portal.Screenshot") != std::string::npos;
            std::printf("GNOME's portal backend %s screenshots here\n", portalScreenshots ? "takes" : "takes no");
        }
        break;
    }
    if (test.end == GnomeCase::End::AltF4)
        settings << "StopOnKey=0\n";
    if (test.end == GnomeCase::End::PlaySignal)
        settings << "Control=1\nStopOnMouseMove=1\n";
    std::ofstream(m_folder + "/lumero32.INI") << settings.str();
    ASSERT_NO_FATAL_FAILURE(handOver());

    // The desktop shows, its top bar above it.
    ScreenCoverage seen;
    ASSERT_TRUE(screenUntil(desktop, seen, [&](const ScreenCoverage& s) { return s.desktop > area() * 9 / 10; }))
        << "the desktop did not show: desktop " << seen.desktop << ", black " << seen.black << ", other " << seen.other;
    ASSERT_GT(seen.other + seen.black, 1280 * 20) << "no top bar on the desktop";

    int dialog = -1;
    if (test.focusedWindowFirst) {
        dialog = m_gnome->start("exec " + m_folder + "/lumero32 /c");
        ASSERT_TRUE(HeadlessSway::waitFor([&] { return boxFocused(); })) << "no dialog: " << windows();
    }
    const int saver = m_gnome->start("exec " + m_folder + "/lumero32 /s 2>" + m_folder + "/saver.err");
    ASSERT_GT(saver, 0);
    const double spotArea = M_PI * SpotSize * SpotSize / 4;
    bool covered = false;
    switch (test.picture) {
    case GnomeCase::Picture::BadBmp:
        // The box shows with the keys (through the toolkit's Wayland
        // plugin); Return answers it, and the saver shows black, as no frame
        // is drawn after a picture failed.
        EXPECT_TRUE(HeadlessSway::waitFor([&] { return boxFocused(); })) << "no box: " << windows();
        EXPECT_TRUE(m_gnome->typeKeys({ KEY_ENTER }));
        [[fallthrough]];
    case GnomeCase::Picture::BlackBmp:
        // Every pixel of every monitor black: the top bar's too.
        covered = screenUntil(desktop, seen, [&](const ScreenCoverage& s) { return s.black == area(); });
        break;
    case GnomeCase::Picture::Rgb:
        covered = screenUntil(desktop, seen, [&](const ScreenCoverage& s) {
            return s.desktop == 0 && s.other > 1.2 * spotArea && s.other < 2.1 * spotArea;
        });
        break;
    case GnomeCase::Picture::Wallpaper:
        // Two spots of the wallpaper and black: no other colour.
        covered = screenUntil(desktop, seen, [&](const ScreenCoverage& s) {
            return s.other == 0 && s.desktop > 1.2 * spotArea && s.desktop < 2.1 * spotArea;
        });
        break;
    case GnomeCase::Picture::PortalScreenshot:
        // Two spots of the desktop as it was, top bar and all.
        covered = screenUntil(desktop, seen, [&](const ScreenCoverage& s) {
            return s.desktop > 0.8 * spotArea && s.desktop < 2.1 * spotArea && s.other < 0.3 * spotArea;
        });
        break;
    }
    EXPECT_TRUE(covered) << "not covered: black " << seen.black << ", desktop " << seen.desktop << ", other "
                         << seen.other << "; the shell's windows: " << windows();
    std::ifstream errors(m_folder + "/saver.err");
    std::string line;
    std::getline(errors, line);
    EXPECT_EQ(line,
        "lumero32: the Wayland compositor offers no layer-shell (zwlr_layer_shell_v1); running as fullscreen "
        "xdg-shell windows, one on each output");
    std::getline(errors, line);
    const std::string screenLine = test.picture == GnomeCase::Picture::Wallpaper
        ? "lumero32: the compositor gives no copy of the screen; SCREEN mode shows the desktop's wallpaper (" + m_folder
            + "/wallpaper.bmp; no portal screenshot: "
        : test.picture == GnomeCase::Picture::PortalScreenshot && portalScreenshots
        ? "lumero32: the compositor gives no copy of the screen; SCREEN mode shows the desktop portal's screenshot"
        : test.picture == GnomeCase::Picture::PortalScreenshot
        ? "lumero32: the compositor gives no copy of the screen; SCREEN mode shows the desktop's wallpaper (the "
          "background colour of gnome; no portal screenshot: "
        : "";
    // What the portal said differs between releases.
    EXPECT_EQ(line.substr(0, screenLine.size()), screenLine) << "the shell's log ends:\n" << m_gnome->logTail();

    // The monitor that goes takes its window along; the one that comes is
    // covered too, the saver running on.
    if (test.secondGoesAndComes) {
        ASSERT_TRUE(m_gnome->setMonitorsOn(1)) << "the second monitor did not go";
        EXPECT_TRUE(screenUntil(desktop, seen, [&](const ScreenCoverage& s) { return s.black == area(); }))
            << "one monitor left: black " << seen.black << ", desktop " << seen.desktop << ", other " << seen.other
            << "; the shell's windows: " << windows();
        ASSERT_TRUE(m_gnome->setMonitorsOn(2)) << "the second monitor did not come back";
        EXPECT_TRUE(screenUntil(desktop, seen, [&](const ScreenCoverage& s) { return s.black == area(); }))
            << "the monitor that came: black " << seen.black << ", desktop " << seen.desktop << ", other " << seen.other
            << "; the shell's windows: " << windows();
        EXPECT_FALSE(HeadlessSway::ended(saver)) << "the saver ended with the monitors' change";
    }

    // Movements count from the tenth frame on: they go on, each a new one,
    // until one ends the saver.
    int status = 0;
    bool ended = false;
    const bool moves = test.end == GnomeCase::End::Movement || test.end == GnomeCase::End::PlaySignal;
    if (!moves) {
        EXPECT_TRUE(m_gnome->typeKeys(
            test.end == GnomeCase::End::Key ? std::vector<int> { KEY_X } : std::vector<int> { KEY_LEFTALT, KEY_F4 }));
        ended = HeadlessSway::waitFor([&] { return HeadlessSway::reaped(saver, status); });
    }
    for (int i = 0; i < 20 && !ended && moves; ++i) {
        EXPECT_TRUE(m_gnome->movePointer(20, 10));
        ended = HeadlessSway::waitFor(
            [&] { return HeadlessSway::reaped(saver, status); }, std::chrono::milliseconds(200));
    }
    if (test.end == GnomeCase::End::PlaySignal) {
        EXPECT_FALSE(ended) << "a movement ended the saver in Play mode";
        kill(saver, SIGTERM);
        ended = HeadlessSway::waitFor([&] { return HeadlessSway::reaped(saver, status); });
    }
    if (!ended)
        HeadlessSway::killAndReap(saver, status);
    ASSERT_TRUE(ended) << (test.end == GnomeCase::End::Movement ? "the movements"
            : test.end == GnomeCase::End::PlaySignal            ? "SIGTERM"
                                                                : "the keys")
                       << " did not end the saver";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the saver's stderr ends:\n"
                                      << LastLines(FileText(m_folder + "/saver.err"), 30);
    if (dialog > 0) {
        kill(dialog, SIGTERM);
        EXPECT_TRUE(HeadlessSway::waitFor([&] { return HeadlessSway::ended(dialog); }));
    }
    EXPECT_TRUE(screenUntil(desktop, seen, [&](const ScreenCoverage& s) { return s.desktop > area() * 9 / 10; }))
        << "the saver's windows stayed after it ended";
}

INSTANTIATE_TEST_SUITE_P(Wayland, SaverGnome,
    testing::Values(GnomeCase { "BlackPictureKey", 1, GnomeCase::Picture::BlackBmp, GnomeCase::End::Key },
        GnomeCase { "BlackPictureTwoMonitorsMovement", 2, GnomeCase::Picture::BlackBmp, GnomeCase::End::Movement },
        GnomeCase { "RgbTwoMonitorsKey", 2, GnomeCase::Picture::Rgb, GnomeCase::End::Key },
        GnomeCase {
            "RgbPlayModeMovementsEndNothingThenSignal", 1, GnomeCase::Picture::Rgb, GnomeCase::End::PlaySignal },
        GnomeCase { "RgbAltF4WhenKeysMayNotStopIt", 1, GnomeCase::Picture::Rgb, GnomeCase::End::AltF4 },
        GnomeCase { "BlackPictureMonitorGoesAndComesKey", 2, GnomeCase::Picture::BlackBmp, GnomeCase::End::Key, true },
        GnomeCase { "BlackPictureOverAFocusedWindowTwoMonitorsKey", 2, GnomeCase::Picture::BlackBmp,
            GnomeCase::End::Key, false, true },
        GnomeCase { "BadBmpBoxThenBlackKey", 1, GnomeCase::Picture::BadBmp, GnomeCase::End::Key },
        GnomeCase { "ScreenShowsTheWallpaper", 1, GnomeCase::Picture::Wallpaper, GnomeCase::End::Key },
        GnomeCase { "ScreenShowsThePortalsScreenshotWhereAllowed", 1, GnomeCase::Picture::PortalScreenshot,
            GnomeCase::End::Movement }),
    [](const testing::TestParamInfo<GnomeCase>& info) { return std::string(info.param.name); });
