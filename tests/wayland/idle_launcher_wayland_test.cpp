// The idle launcher under Wayland compositors of the test's own: headless
// sway (Debian 12's 1.7 offers KDE's idle protocol, later ones
// ext_idle_notifier_v1) and KWin (both). It runs as the compositor's user,
// as on a desktop, with an idle time of one second.

#include "tests/support/process_tree.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/screen_coverage.h"
#include "tests/wayland/virtual_kwin.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iostream>
#include <linux/input-event-codes.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Desktop = 0xFF336699;

// The desktop the launcher runs on: a compositor showing the desktop's
// colour, the program in a folder of the compositor's user.
class Desk {
public:
    virtual ~Desk() = default;
    virtual std::string failure() const = 0;
    // Set where the compositor itself gave up at its start (no renderer): a
    // cause in the machine, not in the program.
    virtual std::string unavailable() const { return {}; }
    // Runs `command` with sh as the compositor's user, in its session.
    virtual int start(const std::string& command) const = 0;
    virtual platform::Surface screenshot() const = 0;
    virtual bool typeKey() const = 0;
    virtual std::string directory() const = 0;

    std::string folder() const { return directory() + "/saver"; }

    // The program beside its settings, owned by the compositor's user.
    void install() const
    {
        fs::create_directories(folder());
        for (const char* file : { "lumero32", "lumero32-wayland.so", "lumero32-desktop-picture.so",
                 "lumero32-idle-inhibitor", "lumero32-kwin-keys" })
            fs::copy_file(std::string(LUMERO_BUILD_DIR "/") + file, folder() + "/" + file);
        std::ofstream(folder() + "/lumero32.INI") << "[Lumero32]\nRGBorBmp=0\n";
        if (geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(folder()))
                EXPECT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
            EXPECT_EQ(lchown(folder().c_str(), 65534, 65534), 0);
        }
    }

    ScreenCoverage coverage() const { return CoverageOf(screenshot(), Desktop); }
    bool covered() const
    {
        const ScreenCoverage seen = coverage();
        return seen.desktop == 0 && seen.black > 0;
    }
    bool showsTheDesktop() const { return coverage().desktop > 0; }
};

class SwayDesk final : public Desk {
public:
    explicit SwayDesk(bool xwayland = false)
        : m_sway(nullptr, xwayland)
    {
        if (m_sway.failure().empty()) {
            m_sway.addKeyboard();
            m_sway.swaymsg("output '*' bg '#336699' solid_color");
        }
    }
    std::string failure() const override { return m_sway.failure(); }
    int start(const std::string& command) const override { return m_sway.start(command); }
    platform::Surface screenshot() const override { return m_sway.screenshot(""); }
    bool typeKey() const override { return m_sway.type("-k x"); }
    std::string directory() const override { return m_sway.directory(); }
    const HeadlessSway& sway() const { return m_sway; }

private:
    HeadlessSway m_sway;
};

class KWinDesk final : public Desk {
public:
    KWinDesk()
        : m_kwin(1)
    {
        if (m_kwin.failure().empty())
            m_background = m_kwin.start("exec swaybg -c '#336699'");
    }
    ~KWinDesk() override
    {
        if (m_background > 0) {
            kill(m_background, SIGTERM);
            waitpid(m_background, nullptr, 0);
        }
    }
    std::string failure() const override { return m_kwin.failure(); }
    std::string unavailable() const override { return m_kwin.unavailable(); }
    int start(const std::string& command) const override { return m_kwin.start(command); }
    platform::Surface screenshot() const override { return m_kwin.screenshot(); }
    bool typeKey() const override
    {
        return m_kwin.run("exec " + folder() + "/lumero32-kwin-keys " + std::to_string(KEY_X)) == 0;
    }
    std::string directory() const override { return m_kwin.directory(); }

private:
    VirtualKWin m_kwin;
    int m_background = -1;
};

std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The launcher, started as the desktop's autostart would, its standard error
// in a file; ended by SIGTERM when the test lets it go.
class Launcher {
public:
    Launcher(const Desk& desk, const std::string& options, const std::string& environment = {})
        : m_log(desk.folder() + "/launcher.log")
    {
        m_pid = desk.start(environment + " exec " + desk.folder() + "/lumero32 --idle " + options + " 2>" + m_log);
    }
    ~Launcher()
    {
        if (m_pid > 0 && !HeadlessSway::ended(m_pid)) {
            int status = 0;
            HeadlessSway::killAndReap(m_pid, status);
        }
    }
    int pid() const { return m_pid; }
    std::string log() const { return fileText(m_log); }
    // Its exit status after SIGTERM; nullopt when it did not end in time.
    std::optional<int> terminate()
    {
        kill(m_pid, SIGTERM);
        int status = 0;
        if (!HeadlessSway::waitFor([&] { return HeadlessSway::reaped(m_pid, status); }))
            return std::nullopt;
        m_pid = -1;
        return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
    }

private:
    std::string m_log;
    int m_pid = -1;
};

struct DeskCase {
    const char* name;
    std::unique_ptr<Desk> (*make)();
};
void PrintTo(const DeskCase& test, std::ostream* out) { *out << test.name; }

class IdleLauncherWayland : public testing::TestWithParam<DeskCase> {
protected:
    void SetUp() override
    {
        m_desk = GetParam().make();
        if (!m_desk->unavailable().empty())
            GTEST_SKIP() << m_desk->unavailable();
        ASSERT_EQ(m_desk->failure(), "");
        ASSERT_NO_FATAL_FAILURE(m_desk->install());
        ASSERT_TRUE(HeadlessSway::waitFor([&] { return m_desk->showsTheDesktop(); })) << "the desktop did not show";
    }

    // Waits until the launcher has started its saver and the saver covers
    // the screen; the saver's pid.
    std::optional<int> waitForSaver(const Launcher& launcher, const std::string& when) const
    {
        std::optional<int> saver;
        EXPECT_TRUE(HeadlessSway::waitFor([&] {
            return (saver = test_support::FirstChildOf(launcher.pid())).has_value();
        })) << "no saver started "
            << when << "; the launcher said: " << launcher.log();
        EXPECT_TRUE(HeadlessSway::waitFor([&] { return m_desk->covered(); }))
            << "the saver did not cover the screen " << when;
        return saver;
    }

    std::unique_ptr<Desk> m_desk;
};

// After the idle time the saver covers the screen; a key ends it, the next
// idle time brings it back, and SIGTERM ends the launcher (exit 0) with it.
TEST_P(IdleLauncherWayland, StartsAfterTheIdleTimeAgainAfterAKeyAndEndsWithIt)
{
    Launcher launcher(*m_desk, "--after 1");
    ASSERT_GT(launcher.pid(), 0);
    std::optional<int> saver = waitForSaver(launcher, "after the first idle time");
    ASSERT_TRUE(saver);
    EXPECT_NE(launcher.log().find("idle launcher: watching the Wayland compositor's "), std::string::npos)
        << launcher.log();
    // Which protocol this compositor's version offers, for the test's log.
    std::cout << launcher.log();

    ASSERT_TRUE(m_desk->typeKey());
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return test_support::ProcessGone(*saver); }))
        << "a key did not end the saver";
    saver = waitForSaver(launcher, "after the next idle time");
    ASSERT_TRUE(saver);

    EXPECT_EQ(launcher.terminate(), 0) << launcher.log();
    EXPECT_TRUE(test_support::ProcessGone(*saver)) << "the saver outlived its launcher";
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return m_desk->showsTheDesktop(); })) << "the desktop did not come back";
}

// A window holding an idle inhibitor (a video playing) keeps the saver away
// for as long as it holds it; once it goes, the saver comes.
TEST_P(IdleLauncherWayland, NotWhileAnInhibitorIsHeld)
{
    const std::string said = m_desk->folder() + "/inhibitor.out";
    const int inhibitor = m_desk->start("exec " + m_desk->folder() + "/lumero32-idle-inhibitor >" + said);
    ASSERT_GT(inhibitor, 0);
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return fileText(said) == "inhibiting\n"; }))
        << "the inhibitor's window did not come";
    Launcher launcher(*m_desk, "--after 1");
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return launcher.log().find("after 1 s idle") != std::string::npos; }))
        << launcher.log();
    // Three idle times, which would have started a saver three times over.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_FALSE(test_support::FirstChildOf(launcher.pid())) << "a saver started while an inhibitor was held";
    EXPECT_TRUE(m_desk->showsTheDesktop());

    int status = 0;
    HeadlessSway::killAndReap(inhibitor, status);
    const std::optional<int> saver = waitForSaver(launcher, "once the inhibitor went");
    EXPECT_EQ(launcher.terminate(), 0) << launcher.log();
    if (saver) {
        EXPECT_TRUE(test_support::ProcessGone(*saver));
    }
}

INSTANTIATE_TEST_SUITE_P(Compositors, IdleLauncherWayland,
    testing::Values(DeskCase { "sway", [] { return std::unique_ptr<Desk>(new SwayDesk()); } },
        DeskCase { "KWin", [] { return std::unique_ptr<Desk>(new KWinDesk()); } }),
    [](const testing::TestParamInfo<DeskCase>& info) { return std::string(info.param.name); });

// Beside xscreensaver (through sway's XWayland, the launcher's user's) the
// launcher says that the daemon starts the saver, and ends with 0.
TEST(IdleLauncherSway, StepsAsideForARunningXScreenSaver)
{
    SwayDesk desk(true);
    ASSERT_EQ(desk.failure(), "");
    ASSERT_NO_FATAL_FAILURE(desk.install());
    const std::string display = desk.sway().xDisplay();
    ASSERT_FALSE(display.empty()) << "sway's XWayland did not start";
    const int daemon
        = desk.start("WAYLAND_DISPLAY= DISPLAY=" + display + " exec xscreensaver -no-splash >/dev/null 2>&1");
    ASSERT_GT(daemon, 0);
    ASSERT_TRUE(HeadlessSway::waitFor([&] {
        return desk.sway().run("DISPLAY=" + display + " xscreensaver-command -time >/dev/null 2>&1") == 0;
    })) << "xscreensaver did not answer";

    // As sway gives its clients DISPLAY.
    Launcher launcher(desk, "--after 1", "DISPLAY=" + display);
    int status = 0;
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return HeadlessSway::reaped(launcher.pid(), status); }))
        << "the launcher did not end; it said: " << launcher.log();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << launcher.log();
    EXPECT_NE(launcher.log().find("xscreensaver already runs in this session"), std::string::npos) << launcher.log();
    HeadlessSway::killAndReap(daemon, status);
}

} // namespace
