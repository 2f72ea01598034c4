#include "startup/idle/idle_autostart.h"
#include "startup/idle/idle_launcher.h"
#include "startup/idle/idle_request.h"
#include "startup/idle/idle_route.h"

#include <gtest/gtest.h>

namespace {

using std::chrono::milliseconds;

TEST(IdleRequestTest, OptionsAndTheirErrors)
{
    const struct {
        const char* line;
        IdleAction action;
        std::optional<uint32_t> after;
        const char* error; // a part of the message; nullptr: none
    } cases[] = {
        { "lumero32 --idle", IdleAction::Run, std::nullopt, nullptr },
        { "lumero32 --idle --after 1", IdleAction::Run, 1, nullptr },
        { "lumero32 --idle --after 86400 --enable", IdleAction::Enable, 86400, nullptr },
        { "lumero32 --idle --disable --disable", IdleAction::Disable, std::nullopt, nullptr },
        { "lumero32 --idle --after", IdleAction::Run, std::nullopt, "none followed" },
        { "lumero32 --idle --after 0", IdleAction::Run, std::nullopt, "not '0'" },
        { "lumero32 --idle --after 86401", IdleAction::Run, std::nullopt, "not '86401'" },
        { "lumero32 --idle --after 5m", IdleAction::Run, std::nullopt, "not '5m'" },
        { "lumero32 --idle --after -3", IdleAction::Run, std::nullopt, "not '-3'" },
        { "lumero32 --idle --after 99999999999", IdleAction::Run, std::nullopt, "from 1 to 86400" },
        { "lumero32 --idle --enable --disable", IdleAction::Enable, std::nullopt, "exclude each other" },
        { "lumero32 --idle /s", IdleAction::Run, std::nullopt, "unknown option of --idle: '/s'" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const IdleRequest request = ParseIdleRequest(c.line);
        if (c.error) {
            EXPECT_NE(request.error.find(c.error), std::string::npos) << request.error;
            continue;
        }
        EXPECT_EQ(request.error, "");
        EXPECT_EQ(request.action, c.action);
        EXPECT_EQ(request.afterSeconds, c.after);
    }
}

TEST(IdleRouteTest, ChoiceFollowsTheSession)
{
    using R = IdleRoute;
    const struct {
        const char* what;
        bool wayland, notifier, gnome, x11;
        const char* daemon;
        std::optional<IdleRoute> route;
    } cases[] = {
        { "sway, KWin", true, true, false, true, nullptr, R::WaylandNotifier },
        { "GNOME on Wayland", true, false, true, true, nullptr, R::GnomeIdleMonitor },
        { "GNOME on X11", false, false, true, true, nullptr, R::GnomeIdleMonitor },
        { "plain X11", false, false, false, true, nullptr, R::X11Server },
        // XWayland's idle time counts only X clients' input.
        { "Weston", true, false, false, true, nullptr, std::nullopt },
        { "nothing", false, false, false, false, nullptr, std::nullopt },
        { "xscreensaver on X11", false, false, false, true, "xscreensaver", std::nullopt },
        { "a daemon under sway", true, true, false, false, "MATE's screen saver", std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        IdleSession session;
        session.wayland = c.wayland;
        session.waylandNotifier = c.notifier;
        session.gnomeIdleMonitor = c.gnome;
        session.x11ServerIdle = c.x11;
        if (c.daemon)
            session.runningDaemon = c.daemon;
        const IdleRouteChoice choice = ChooseIdleRoute(session);
        EXPECT_EQ(choice.route, c.route);
        EXPECT_EQ(choice.stepAside, c.daemon != nullptr);
        EXPECT_EQ(choice.refusal.empty(), c.route.has_value()) << choice.refusal;
        if (c.daemon) {
            EXPECT_EQ(choice.refusal.rfind(std::string(c.daemon) + " already runs", 0), 0u) << choice.refusal;
        }
    }
}

TEST(IdleRouteTest, DaemonsAreKnownByTheirExactProcessName)
{
    EXPECT_EQ(ScreenSaverDaemonName("xscreensaver"), "xscreensaver");
    EXPECT_NE(ScreenSaverDaemonName("mate-screensaver"), std::nullopt);
    EXPECT_NE(ScreenSaverDaemonName("xfce4-screensaver"), std::nullopt);
    // Its settings program and a saver of ours are no daemon.
    EXPECT_EQ(ScreenSaverDaemonName("xscreensaver-settings"), std::nullopt);
    EXPECT_EQ(ScreenSaverDaemonName("lumero32"), std::nullopt);
    EXPECT_EQ(ScreenSaverDaemonName(""), std::nullopt);
}

TEST(IdleRouteTest, ADaemonCountsOnTheSessionsOwnXDisplayOnly)
{
    const struct {
        const char* one;
        const char* other;
        bool same;
    } cases[] = {
        { ":0", ":0", true },
        { ":0", ":0.0", true },
        { "unix:0", ":0.1", true },
        { "localhost:10.0", ":10", true },
        { ":0", ":1", false },
        { "host:0", ":0", false },
        { ":0", "", false },
        { "", "", false },
        { ":", ":", false },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SameXDisplay(c.one, c.other), c.same) << c.one << " " << c.other;
}

TEST(IdleRouteTest, IdleTimeFromTheCommandLineTheDesktopOrTheDefault)
{
    EXPECT_EQ(ChooseIdleTime(7, 600, "x").seconds, 7u);
    const IdleTime desktop = ChooseIdleTime(std::nullopt, 600, "the X server's screen-saver timeout");
    EXPECT_EQ(desktop.seconds, 600u);
    EXPECT_EQ(desktop.origin, "the X server's screen-saver timeout");
    const IdleTime off = ChooseIdleTime(std::nullopt, 0, "GNOME's idle-delay");
    EXPECT_EQ(off.seconds, DefaultIdleSeconds);
    EXPECT_NE(off.origin.find("GNOME's idle-delay is 0"), std::string::npos);
    EXPECT_EQ(ChooseIdleTime(std::nullopt, std::nullopt, "x").seconds, DefaultIdleSeconds);
    EXPECT_EQ(IdleLauncherLine(IdleRouteDescription(IdleRoute::X11Server), { 2, "--after" }),
        "idle launcher: watching the X server's idle time (MIT-SCREEN-SAVER); the saver starts after 2 s idle "
        "(--after)");
    EXPECT_EQ(IdleRouteDescription(IdleRoute::WaylandNotifier, "org_kde_kwin_idle"),
        "the Wayland compositor's org_kde_kwin_idle");
}

TEST(IdleAutostartTest, EntryStartsTheLauncherWhereTheDesktopReadsEntries)
{
    EXPECT_EQ(IdleExecLine("/usr/bin/lumero32", std::nullopt), "/usr/bin/lumero32 --idle");
    EXPECT_EQ(
        IdleExecLine("/home/u/my \"saver\"/lumero32", 60), "\"/home/u/my \\\"saver\\\"/lumero32\" --idle --after 60");
    const std::string entry = IdleAutostartEntry("/usr/bin/lumero32 --idle");
    EXPECT_NE(entry.find("\nExec=/usr/bin/lumero32 --idle\n"), std::string::npos);
    EXPECT_NE(entry.find("\nHidden=false\n"), std::string::npos);
    EXPECT_EQ(IdleUnitDropIn("/a/lumero32 --idle --after 5"),
        "[Service]\nExecStart=\nExecStart=/a/lumero32 --idle --after 5\n");

    for (const char* desktop : { "GNOME", "ubuntu:GNOME", "KDE", "XFCE", "MATE", "X-Cinnamon", "LXQt" })
        EXPECT_TRUE(DesktopRunsAutostart(desktop)) << desktop;
    for (const char* desktop : { "sway", "Hyprland", "niri", "", "GNOMEish", "wlroots" })
        EXPECT_FALSE(DesktopRunsAutostart(desktop)) << desktop;
    EXPECT_EQ(CompositorStartHint("sway", "/usr/bin/lumero32 --idle"),
        "add 'exec /usr/bin/lumero32 --idle' to sway's configuration (~/.config/sway/config)");
}

// One saver per idle period, none while inhibited, the next after input.
TEST(IdleLauncherStateTest, OneSaverPerIdlePeriod)
{
    using S = IdleLauncherState::Step;
    IdleLauncherState state;
    ASSERT_EQ(state.idleBegan(false), S::StartSaver);
    state.saverStarted();
    // A second idle report of the same period (a source that repeats) or an
    // inhibitor going while the saver runs starts nothing.
    EXPECT_EQ(state.idleBegan(false), S::Nothing);
    EXPECT_EQ(state.inhibitionEnded(), S::Nothing);
    // The user's key ends the saver, then input is seen.
    state.saverEnded();
    EXPECT_EQ(state.idleBegan(false), S::Nothing) << "a saver that ended without input came back";
    state.activeAgain();
    EXPECT_EQ(state.idleBegan(false), S::StartSaver);
    state.saverStarted();

    // Input while it runs (it ends on its own): the launcher still knows it
    // runs until it has ended.
    state.activeAgain();
    EXPECT_EQ(state.idleBegan(false), S::Nothing);
    state.saverEnded();
    state.activeAgain();

    // Inhibited: nothing, then the inhibitor goes while still idle.
    EXPECT_EQ(state.idleBegan(true), S::Nothing);
    EXPECT_EQ(state.inhibitionEnded(), S::StartSaver);
    state.saverStarted();
    state.saverEnded();
    // An inhibitor that goes after input has nothing to start.
    state.activeAgain();
    EXPECT_EQ(state.inhibitionEnded(), S::Nothing);
}

TEST(SampledIdleClockTest, SamplesAtTheIdleTimeAndSeesInputReturn)
{
    SampledIdleClock clock(milliseconds(5000));
    // Started 1 s after the last input: the next look at 5 s.
    auto s = clock.sample(milliseconds(10000), milliseconds(1000));
    EXPECT_FALSE(s.idleBegan);
    EXPECT_EQ(s.next, milliseconds(4000));
    // Input meanwhile (idle only 2 s at the planned look): wait the rest.
    s = clock.sample(milliseconds(14000), milliseconds(2000));
    EXPECT_FALSE(s.idleBegan);
    EXPECT_FALSE(s.activeAgain);
    EXPECT_EQ(s.next, milliseconds(3000));
    // Reached, a few milliseconds late.
    s = clock.sample(milliseconds(17010), milliseconds(5008));
    EXPECT_TRUE(s.idleBegan);
    EXPECT_EQ(s.next, SampledIdleClock::ActiveCheck);
    // Still the same period (the round trip makes the two clocks differ a
    // little): nothing new.
    s = clock.sample(milliseconds(19010), milliseconds(7003));
    EXPECT_FALSE(s.idleBegan);
    EXPECT_FALSE(s.activeAgain);
    // Input 300 ms ago: active again, and the idle time counts from it.
    s = clock.sample(milliseconds(30000), milliseconds(300));
    EXPECT_TRUE(s.activeAgain);
    EXPECT_FALSE(s.idleBegan);
    EXPECT_EQ(s.next, milliseconds(4700));
    // Input and a whole idle time between two looks: both at once.
    s = clock.sample(milliseconds(34700), milliseconds(5000));
    EXPECT_TRUE(s.idleBegan);
    s = clock.sample(milliseconds(60000), milliseconds(6000));
    EXPECT_TRUE(s.activeAgain);
    EXPECT_TRUE(s.idleBegan);
}

} // namespace
