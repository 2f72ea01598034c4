// The saver under GNOME, which offers no layer-shell: gnome-shell headless,
// of the test's own. The saver's fullscreen windows cover every monitor and
// the shell's top bar, show black with the spots, end on a key and on a
// movement, and SCREEN mode, with no screen copy to take, shows the
// desktop's wallpaper.

#include "tests/wayland/headless_gnome.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/screen_coverage.h"

#include <cmath>
#include <csignal>
#include <cstdint>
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

// A 24-bit BMP of 4 x 4 pixels of one colour.
void writeBmp(const std::string& path, uint32_t colour)
{
    std::string file(54 + 4 * 4 * 3, '\0');
    const auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, uint32_t(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 4, 4);
    put(22, 4, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t at = 54; at < file.size(); at += 3)
        put(at, colour & 0xFFFFFF, 3); // blue, green, red: the low bytes first
    std::ofstream(path, std::ios::binary) << file;
}

struct GnomeCase {
    const char* name;
    int monitors;
    // Wallpaper: SCREEN mode, where the portal may not take screenshots;
    // PortalScreenshot: SCREEN mode, where the user has let it.
    enum class Picture { BlackBmp, Rgb, Wallpaper, PortalScreenshot } picture;
    enum class End { Key, Movement } end;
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
        for (const char* file : { "lumero32", "lumero32-wayland.so" })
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
    switch (test.picture) {
    case GnomeCase::Picture::BlackBmp:
        writeBmp(m_folder + "/black.bmp", 0);
        settings << "RGBorBmp=1\nBackBmpFile=" << m_folder << "/black.bmp\n";
        break;
    case GnomeCase::Picture::Rgb:
        settings << "RGBorBmp=0\n";
        break;
    case GnomeCase::Picture::Wallpaper:
        writeBmp(m_folder + "/wallpaper.bmp", Wallpaper);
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
        break;
    }
    std::ofstream(m_folder + "/lumero32.INI") << settings.str();
    ASSERT_NO_FATAL_FAILURE(handOver());

    // The desktop shows, its top bar above it.
    ScreenCoverage seen;
    ASSERT_TRUE(screenUntil(desktop, seen, [&](const ScreenCoverage& s) { return s.desktop > area() * 9 / 10; }))
        << "the desktop did not show: desktop " << seen.desktop << ", black " << seen.black << ", other " << seen.other;
    ASSERT_GT(seen.other + seen.black, 1280 * 20) << "no top bar on the desktop";

    const int saver = m_gnome->start("exec " + m_folder + "/lumero32 /s 2>" + m_folder + "/saver.err");
    ASSERT_GT(saver, 0);
    const double spotArea = M_PI * SpotSize * SpotSize / 4;
    bool covered = false;
    switch (test.picture) {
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
            + "/wallpaper.bmp)"
        : test.picture == GnomeCase::Picture::PortalScreenshot
        ? "lumero32: the compositor gives no copy of the screen; SCREEN mode shows the desktop portal's screenshot"
        : "";
    EXPECT_EQ(line, screenLine);

    // Movements count from the tenth frame on: they go on, each a new one,
    // until one ends the saver.
    int status = 0;
    bool ended = false;
    if (test.end == GnomeCase::End::Key) {
        EXPECT_TRUE(m_gnome->typeKey(KEY_X));
        ended = HeadlessSway::waitFor([&] { return HeadlessSway::reaped(saver, status); });
    }
    for (int i = 0; i < 20 && !ended && test.end == GnomeCase::End::Movement; ++i) {
        EXPECT_TRUE(m_gnome->movePointer(20, 10));
        ended = HeadlessSway::waitFor(
            [&] { return HeadlessSway::reaped(saver, status); }, std::chrono::milliseconds(200));
    }
    if (!ended)
        HeadlessSway::killAndReap(saver, status);
    ASSERT_TRUE(ended) << (test.end == GnomeCase::End::Key ? "the key" : "the movements") << " did not end the saver";
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_TRUE(screenUntil(desktop, seen, [&](const ScreenCoverage& s) { return s.desktop > area() * 9 / 10; }))
        << "the saver's windows stayed after it ended";
}

INSTANTIATE_TEST_SUITE_P(Wayland, SaverGnome,
    testing::Values(GnomeCase { "BlackPictureKey", 1, GnomeCase::Picture::BlackBmp, GnomeCase::End::Key },
        GnomeCase { "BlackPictureTwoMonitorsMovement", 2, GnomeCase::Picture::BlackBmp, GnomeCase::End::Movement },
        GnomeCase { "RgbTwoMonitorsKey", 2, GnomeCase::Picture::Rgb, GnomeCase::End::Key },
        GnomeCase { "ScreenShowsTheWallpaper", 1, GnomeCase::Picture::Wallpaper, GnomeCase::End::Key },
        GnomeCase { "ScreenShowsThePortalsScreenshotWhereAllowed", 1, GnomeCase::Picture::PortalScreenshot,
            GnomeCase::End::Movement }),
    [](const testing::TestParamInfo<GnomeCase>& info) { return std::string(info.param.name); });
