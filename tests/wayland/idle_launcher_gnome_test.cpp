// The idle launcher under GNOME: gnome-shell headless, of the test's own,
// whose mutter tells the idle time through org.gnome.Mutter.IdleMonitor.
// It runs as the shell's user, as on a desktop.

#include "tests/support/process_tree.h"
#include "tests/wayland/headless_gnome.h"
#include "tests/wayland/headless_sway.h"
#include "tests/wayland/screen_coverage.h"

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <linux/input-event-codes.h>
#include <sstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The colour CoverageOf counts as the desktop: covered() accepts a shot only when none of its
// pixels have it.
constexpr uint32_t Desktop = 0xFF336699; // the shell's background colour

// Reads the whole file. A missing or unreadable file gives an empty string, so the waits that poll
// the log or the inhibitor's output keep trying instead of failing.
std::string fileText(const std::string& path)
{
    std::ifstream file(path);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

class IdleLauncherGnome : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test gets its own shell and folder, so copy_file below never meets a file that is
        // already there.
        m_gnome = std::make_unique<HeadlessGnome>();
        ASSERT_EQ(m_gnome->failure(), "");
        m_folder = m_gnome->directory() + "/saver";
        fs::create_directories(m_folder);
        for (const char* file : { "lumero32", "lumero32-wayland.so", "lumero32-desktop-picture.so",
                 "lumero32-gnome-idle.so", "lumero32-session-inhibitor" })
            fs::copy_file(std::string(LUMERO_BUILD_DIR "/") + file, m_folder + "/" + file);
        std::ofstream(m_folder + "/lumero32.INI") << "[Lumero32]\nRGBorBmp=0\n";
        if (geteuid() == 0) {
            for (const auto& entry : fs::recursive_directory_iterator(m_folder))
                ASSERT_EQ(lchown(entry.path().c_str(), 65534, 65534), 0) << entry.path();
            ASSERT_EQ(lchown(m_folder.c_str(), 65534, 65534), 0);
        }
    }

    void TearDown() override
    {
        // ended() reaps a process that is already gone. Only processes still alive are killed, and
        // terminateLauncher's -1 keeps a reaped pid from being signalled again.
        for (int pid : { m_launcher, m_inhibitor })
            if (pid > 0 && !HeadlessSway::ended(pid)) {
                int status = 0;
                HeadlessSway::killAndReap(pid, status);
            }
    }

    void startLauncher(const std::string& options)
    {
        // With exec, sh becomes lumero32, so start() returns the launcher's own pid and SIGTERM
        // reaches it directly.
        m_launcher = m_gnome->start("exec " + m_folder + "/lumero32 --idle " + options + " 2>" + log());
        ASSERT_GT(m_launcher, 0);
    }
    std::string log() const { return m_folder + "/launcher.log"; }

    bool covered() const
    {
        const platform::Surface shot = m_gnome->screenshot();
        const ScreenCoverage seen = CoverageOf(shot, Desktop);
        // The bounds check rejects a shot of only part of the layout. A mostly black shot with a
        // strip of desktop still fails on desktop == 0.
        return shot.bounds() == m_gnome->layout() && seen.desktop == 0 && seen.black > seen.other;
    }

    std::optional<int> waitForSaver(const std::string& when) const
    {
        std::optional<int> saver;
        // The saver is taken to be the launcher's first child, and the assignment inside the
        // condition keeps its pid. EXPECT rather than ASSERT lets both waits run, and callers
        // check the optional.
        EXPECT_TRUE(HeadlessSway::waitFor([&] { return (saver = test_support::FirstChildOf(m_launcher)).has_value(); }))
            << "no saver started " << when << "; the launcher said: " << fileText(log());
        EXPECT_TRUE(HeadlessSway::waitFor([&] { return covered(); })) << "the saver did not cover the screen " << when;
        return saver;
    }

    std::optional<int> terminateLauncher()
    {
        kill(m_launcher, SIGTERM);
        int status = 0;
        // Reaping leaves the pid free for reuse, so m_launcher is cleared only once reaped. A
        // time-out or a death by signal gives nullopt, which fails the comparison with 0.
        if (!HeadlessSway::waitFor([&] { return HeadlessSway::reaped(m_launcher, status); }))
            return std::nullopt;
        m_launcher = -1;
        return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
    }

    std::unique_ptr<HeadlessGnome> m_gnome;
    std::string m_folder;
    int m_launcher = -1;
    int m_inhibitor = -1;
};

// GNOME's own idle delay is the idle time without --after; a key ends the
// saver, the next idle period brings it back, SIGTERM ends both.
TEST_F(IdleLauncherGnome, StartsAfterGnomesIdleDelayAgainAfterAKeyAndEndsWithIt)
{
    // Without --after, the launcher takes this one-second idle-delay as its idle time, as the log
    // line below confirms.
    ASSERT_EQ(m_gnome->run("gsettings set org.gnome.desktop.session idle-delay 1"), 0);
    ASSERT_NO_FATAL_FAILURE(startLauncher(""));
    std::optional<int> saver = waitForSaver("after the idle delay");
    ASSERT_TRUE(saver);
    EXPECT_NE(fileText(log()).find("watching GNOME's idle monitor (org.gnome.Mutter.IdleMonitor) and the session's "
                                   "inhibitors; the saver starts after 1 s idle (GNOME's idle-delay)"),
        std::string::npos)
        << fileText(log());

    // Input ends the idle state, and the saver's process must go.
    ASSERT_TRUE(m_gnome->typeKeys({ KEY_X }));
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return test_support::ProcessGone(*saver); }))
        << "a key did not end the saver";
    saver = waitForSaver("after the next idle period");
    ASSERT_TRUE(saver);

    EXPECT_EQ(terminateLauncher(), 0) << fileText(log());
    EXPECT_TRUE(test_support::ProcessGone(*saver)) << "the saver outlived its launcher";
}

// While the session manager says idle is inhibited, the idle period starts
// nothing; when the inhibitor goes, the saver comes at once, the user being
// idle still.
TEST_F(IdleLauncherGnome, NotWhileTheSessionHoldsAnIdleInhibitor)
{
    const std::string said = m_folder + "/inhibitor.out";
    // The inhibitor prints "inhibiting" once the session holds its inhibitor. The test waits for
    // that before starting the launcher, so the launcher finds the inhibition already in place.
    m_inhibitor = m_gnome->start("exec " + m_folder + "/lumero32-session-inhibitor >" + said);
    ASSERT_GT(m_inhibitor, 0);
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return fileText(said) == "inhibiting\n"; }))
        << "the session manager's stand-in did not start";
    ASSERT_NO_FATAL_FAILURE(startLauncher("--after 1"));
    // The log line shows that the launcher is watching, so the three-second sleep counts idle time
    // it actually observes.
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return fileText(log()).find("after 1 s idle") != std::string::npos; }))
        << fileText(log());
    // Three idle times, which would have started a saver three times over.
    std::this_thread::sleep_for(std::chrono::seconds(3));
    EXPECT_FALSE(test_support::FirstChildOf(m_launcher)) << "a saver started while idle was inhibited";

    // SIGUSR1 makes the inhibitor let go while its process stays. TearDown ends it afterwards.
    kill(m_inhibitor, SIGUSR1);
    const std::optional<int> saver = waitForSaver("once the inhibitor went");
    EXPECT_EQ(terminateLauncher(), 0) << fileText(log());
    // After failed waits the saver's pid may be missing, so it is dereferenced only when present.
    if (saver) {
        EXPECT_TRUE(test_support::ProcessGone(*saver));
    }
}

} // namespace
