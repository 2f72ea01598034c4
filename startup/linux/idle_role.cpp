/*
 * Runs the idle launcher on Linux, or switches its start with the session. The launcher probes the
 * session once, lets ChooseIdleRoute pick a source and takes a per-session lock. It then loops in
 * poll over a signalfd and the source's descriptor, or samples the X server's idle time on a
 * timer. Idle and active events go to Launcher, which, as IdleLauncherState decides, spawns this
 * program with "/s" as a child and reaps it on SIGCHLD. The enable and disable path writes or
 * removes an autostart entry and a systemd drop-in, then runs systemctl for the user unit.
 */
#include "startup/linux/idle_role.h"

#include "platform/error.h"
#include "platform/files/file_text.h"
#include "platform/files/program_file.h"
#include "platform/ui/idle_source.h"
#include "startup/idle/idle_autostart.h"
#include "startup/idle/idle_launcher.h"
#include "startup/idle/idle_request.h"
#include "startup/idle/idle_route.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/signalfd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Passed to posix_spawn so the saver and systemctl get this process's environment.
extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

void say(const std::string& line) { std::fprintf(stderr, "lumero32: %s\n", line.c_str()); }

// An empty value counts as unset.
std::optional<std::string> environmentValue(const char* name)
{
    const char* value = std::getenv(name);
    return value && *value ? std::optional<std::string>(value) : std::nullopt;
}

// What the session offers, each source opened once; the rules choose.
struct ProbedSession {
    // The facts ChooseIdleRoute decides from.
    IdleSession facts;
    // Sources stay open after probing, so the chosen one is used without opening it again. At most
    // one of the Wayland and GNOME sources is set.
    std::unique_ptr<platform::IdleSource> wayland;
    std::unique_ptr<platform::IdleSource> gnome;
    std::unique_ptr<platform::X11IdleClock> x11;
    // The reasons each failed source gave; printed only when the launcher refuses to run.
    std::vector<std::string> notes;
};

// Probes in the order the rules rank the sources and stops early. A daemon found means nothing is
// opened. GNOME is tried only without a Wayland source, and X only outside Wayland with no GNOME
// source.
ProbedSession probeSession(platform::IdleEvents& events)
{
    ProbedSession probed;
    // The user's daemon of another session (another display) is none of
    // this one's.
    const std::string display = environmentValue("DISPLAY").value_or("");
    // The filter passes only names ScreenSaverDaemonName knows, and the first one on this display
    // is taken. Without DISPLAY no daemon matches.
    for (const platform::RunningProgram& program : platform::RunningProgramsOfUser(
             [](const std::string& name) { return ScreenSaverDaemonName(name).has_value(); }))
        if (SameXDisplay(program.display, display)) {
            probed.facts.runningDaemon = ScreenSaverDaemonName(program.name);
            break;
        }
    if (probed.facts.runningDaemon)
        return probed;
    probed.facts.wayland = environmentValue("WAYLAND_DISPLAY").has_value();
    std::string why;
    if (probed.facts.wayland) {
        // A failed Wayland source can return null with a reason or throw; both end as a note.
        try {
            probed.wayland = platform::CreateWaylandIdleSource(events, why);
        } catch (const PlatformError& error) {
            why = error.what();
        }
        probed.facts.waylandNotifier = probed.wayland != nullptr;
        if (!probed.wayland)
            probed.notes.push_back(why);
    }
    if (!probed.wayland) {
        probed.gnome = platform::CreateGnomeIdleSource(events, why);
        probed.facts.gnomeIdleMonitor = probed.gnome != nullptr;
        // Said only when no source serves: GNOME's own reason (its library
        // missing beside the program, its monitor silent) is then the cause
        // on GNOME.
        if (!probed.gnome)
            probed.notes.push_back(why);
    }
    // Matches ChooseIdleRoute, which never takes the X route inside a Wayland session.
    if (!probed.facts.wayland && !probed.gnome) {
        probed.x11 = platform::OpenX11IdleClock(why);
        probed.facts.x11ServerIdle = probed.x11 != nullptr;
    }
    return probed;
}

std::string routeDescription(IdleRoute route, const ProbedSession& probed)
{
    // The Wayland source's name() fills in the protocol the compositor offers.
    return probed.wayland ? IdleRouteDescription(route, probed.wayland->name()) : IdleRouteDescription(route);
}

IdleTime idleTimeFor(IdleRoute route, const IdleRequest& request, ProbedSession& probed)
{
    switch (route) {
    case IdleRoute::GnomeIdleMonitor: {
        std::string why;
        const std::optional<uint32_t> delay = platform::GnomeIdleDelay(why);
        // A failed read is reported only when --after does not already set the time.
        if (!delay && !request.afterSeconds)
            say("GNOME's idle delay cannot be read: " + why);
        return ChooseIdleTime(request.afterSeconds, delay, "GNOME's idle-delay");
    }
    case IdleRoute::X11Server:
        // x11 is non-null here, since the X route requires x11ServerIdle, which is set only when
        // the clock opened.
        return ChooseIdleTime(
            request.afterSeconds, probed.x11->screenSaverTimeout(), "the X server's screen-saver timeout");
    case IdleRoute::WaylandNotifier:
        break;
    }
    // The Wayland route has no desktop setting, so the result is --after or 300 s.
    return ChooseIdleTime(request.afterSeconds, std::nullopt, {});
}

// One launcher a session: a second start (the autostart entry and the user
// unit both) finds the lock held. The kernel lets go of it however the
// launcher ends.
bool holdSessionLock()
{
    // Without XDG_RUNTIME_DIR no lock is taken and the launcher runs.
    const auto folder = environmentValue("XDG_RUNTIME_DIR");
    if (!folder)
        return true;
    // WAYLAND_DISPLAY wins, then DISPLAY, then "none". The part after the last slash is kept, and
    // other characters become '_'. For example, ":0" becomes "_0", giving
    // ".../lumero32-idle-_0.lock".
    std::string session = environmentValue("WAYLAND_DISPLAY").value_or(environmentValue("DISPLAY").value_or("none"));
    session = session.substr(session.find_last_of('/') + 1);
    for (char& c : session)
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '-' && c != '.')
            c = '_';
    const std::string path = *folder + "/lumero32-idle-" + session + ".lock";
    // The descriptor stays open for the process's life, since closing it would release the lock.
    // O_CLOEXEC keeps it out of the saver child.
    const int fd = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // Without the file the launcher still runs: the lock only spares a second one.
    return fd < 0 || flock(fd, LOCK_EX | LOCK_NB) == 0;
}

// The saver as a child of the launcher: this program's own saver role, which
// reads the same settings.
class Launcher final : public platform::IdleEvents {
public:
    // Turns IdleEvents into IdleLauncherState steps. m_saver holds the child's pid, or -1 when
    // none runs.
    explicit Launcher(std::string program)
        : m_program(std::move(program))
    {
    }

    void idleBegan(bool inhibited) override
    {
        // The state answers StartSaver only when a saver should start now. An inhibited idle start
        // can be deferred until inhibitionEnded.
        if (m_state.idleBegan(inhibited) == IdleLauncherState::Step::StartSaver)
            startSaver();
    }
    void activeAgain() override { m_state.activeAgain(); }
    void inhibitionEnded() override
    {
        if (m_state.inhibitionEnded() == IdleLauncherState::Step::StartSaver)
            startSaver();
    }

    // Reaps the saver once it has ended; true when it did now.
    bool reapSaver()
    {
        // With WNOHANG, waitpid returns 0 while the child runs, so only a return of the pid means
        // it was reaped.
        if (m_saver < 0 || waitpid(m_saver, nullptr, WNOHANG) != m_saver)
            return false;
        m_saver = -1;
        m_state.saverEnded();
        return true;
    }

    // Ends the saver the orderly way it ends on a signal, and waits for it;
    // one that does not end in time is killed.
    void endSaver()
    {
        if (m_saver < 0)
            return;
        // The saver gets SIGTERM first, then is checked every 20 ms for up to 5 s. SIGKILL and a
        // blocking wait follow only if it is still there.
        kill(m_saver, SIGTERM);
        const auto deadline = Clock::now() + std::chrono::seconds(5);
        while (m_saver >= 0 && Clock::now() < deadline) {
            if (!reapSaver())
                poll(nullptr, 0, 20);
        }
        if (m_saver >= 0) {
            kill(m_saver, SIGKILL);
            waitpid(m_saver, nullptr, 0);
            m_saver = -1;
        }
    }

private:
    // The launcher blocks TERM, INT, HUP and CHLD for its signalfd, and that mask would pass to
    // the child. The saver therefore gets an empty mask and default actions. On failure m_saver
    // stays -1 and the state is not told.
    void startSaver()
    {
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        // The launcher keeps its signals blocked for its descriptor; the
        // saver gets them back, with their default actions.
        sigset_t none, all;
        sigemptyset(&none);
        sigfillset(&all);
        posix_spawnattr_setsigmask(&attributes, &none);
        posix_spawnattr_setsigdefault(&attributes, &all);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
        const char* arguments[] = { m_program.c_str(), "/s", nullptr };
        pid_t pid = -1;
        const int result
            = posix_spawn(&pid, m_program.c_str(), nullptr, &attributes, const_cast<char**>(arguments), environ);
        posix_spawnattr_destroy(&attributes);
        if (result != 0) {
            say("cannot start the saver " + m_program + ": " + std::strerror(result));
            return;
        }
        m_saver = pid;
        m_state.saverStarted();
    }

    std::string m_program;
    IdleLauncherState m_state;
    pid_t m_saver = -1;
};

int runLauncher(const IdleRequest& request)
{
    // The saver is this same program file, so the launcher cannot start without its path.
    const std::optional<std::string> program = ProgramFilePath();
    if (!program) {
        say("cannot find the program's own file: " + ProgramFilePathFailure());
        return 1;
    }
    // Blocked from the start, so that a signal while the sources open is not
    // lost: the loop reads them from a descriptor.
    sigset_t signals;
    sigemptyset(&signals);
    // SIGCHLD is included so a finished saver wakes the loop. The descriptor is non-blocking, so
    // draining it stops once it is empty.
    for (int signal : { SIGTERM, SIGINT, SIGHUP, SIGCHLD })
        sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC | SFD_NONBLOCK);

    Launcher launcher(*program);
    // The launcher is the events sink, so the sources report straight into its state.
    ProbedSession probed = probeSession(launcher);
    const IdleRouteChoice choice = ChooseIdleRoute(probed.facts);
    if (!choice.route) {
        for (const std::string& note : probed.notes)
            say(note);
        say(choice.refusal);
        // Stepping aside for a daemon exits 0, since it is not a failure; having no source exits
        // 1.
        return choice.stepAside ? 0 : 1;
    }
    // The lock is taken only after a route is found. A second launcher exits 0.
    if (!holdSessionLock()) {
        say("the idle launcher already runs in this session");
        return 0;
    }
    const IdleTime time = idleTimeFor(*choice.route, request, probed);
    const milliseconds idleTime = std::chrono::seconds(time.seconds);
    say(IdleLauncherLine(routeDescription(*choice.route, probed), time));

    // Null for the X route, which has no descriptor and is sampled on a timer instead.
    platform::IdleSource* source = probed.wayland ? probed.wayland.get() : probed.gnome.get();
    if (source && !source->start(idleTime)) {
        say("the " + source->name() + " refused to watch the idle time");
        return 1;
    }
    SampledIdleClock sampled(idleTime);
    std::optional<Clock::time_point> nextSample;
    // Only the X route has sample times; the first sample is taken at once.
    if (probed.x11)
        nextSample = Clock::now();

    // Losing the session's connection is a normal end: the saver is ended and the exit code is 0.
    const auto sessionEnded = [&](const std::string& what) {
        say("the session's " + what + " has gone; the idle launcher ends");
        launcher.endSaver();
        return 0;
    };
    for (;;) {
        // prepare runs before each poll; false means the source's connection is gone.
        if (source && !source->prepare())
            return sessionEnded(source->name());
        int timeout = -1;
        if (nextSample) {
            const auto wait = std::chrono::ceil<milliseconds>(*nextSample - Clock::now());
            // Without X, timeout stays -1 and the wait is unbounded. With X it is the time to the
            // next sample, rounded up and clamped to 0..60000 ms; 2.3 ms left gives 3.
            timeout = int(std::clamp<int64_t>(wait.count(), 0, 60'000));
        }
        pollfd watched[2] = { { signalFd, POLLIN, 0 }, { source ? source->descriptor() : -1, POLLIN, 0 } };
        // When source is null only the first entry is polled. EINTR just goes round the loop
        // again.
        if (poll(watched, source ? 2 : 1, timeout) < 0 && errno != EINTR) {
            say(std::string("cannot wait: ") + std::strerror(errno));
            launcher.endSaver();
            return 1;
        }
        if (watched[0].revents & POLLIN) {
            signalfd_siginfo info;
            bool end = false;
            // Every pending signal is read. Any signal other than SIGCHLD ends the saver and exits
            // 0.
            while (read(signalFd, &info, sizeof info) == sizeof info)
                end = end || info.ssi_signo != SIGCHLD;
            if (end) {
                launcher.endSaver();
                return 0;
            }
            // Input ended the saver: the server's idle time says so at once.
            if (launcher.reapSaver() && nextSample)
                nextSample = Clock::now();
        }
        // POLLHUP and POLLERR also go to dispatch, so it can report the lost connection.
        if (source && (watched[1].revents & (POLLIN | POLLHUP | POLLERR)) && !source->dispatch())
            return sessionEnded(source->name());
        if (nextSample && Clock::now() >= *nextSample) {
            const std::optional<milliseconds> idle = probed.x11->idleTime();
            // No idle time means the X connection is lost.
            if (!idle)
                return sessionEnded("X server");
            const auto now = std::chrono::duration_cast<milliseconds>(Clock::now().time_since_epoch());
            // now is the steady clock in ms since its epoch, which the sampler compares against
            // the server's idle time.
            const SampledIdleClock::Sample sample = sampled.sample(now, *idle);
            if (sample.activeAgain)
                launcher.activeAgain();
            if (sample.idleBegan)
                launcher.idleBegan(false);
            nextSample = Clock::now() + sample.next;
        }
    }
}

// Runs a program with its output thrown away; its exit status, or -1.
int runQuietly(const std::vector<std::string>& command)
{
    // posix_spawnp searches PATH. The result is -1 when the spawn or the wait fails, or when the
    // child did not exit normally.
    std::vector<char*> arguments;
    for (const std::string& argument : command)
        arguments.push_back(const_cast<char*>(argument.c_str()));
    arguments.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    pid_t pid = -1;
    const int result = posix_spawnp(&pid, arguments[0], &actions, nullptr, arguments.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    if (result != 0 || waitpid(pid, &status, 0) != pid)
        return -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

std::optional<std::string> autostartFolder()
{
    // XDG_CONFIG_HOME counts only when it is absolute; otherwise HOME/.config is used.
    if (auto config = environmentValue("XDG_CONFIG_HOME"); config && config->front() == '/')
        return *config + "/autostart";
    if (auto home = environmentValue("HOME"))
        return *home + "/.config/autostart";
    return std::nullopt;
}

// Makes the folder and the ones above it that are missing.
bool makeFolders(const std::string& path)
{
    // Starting at 1 skips the root's slash. "/h/u/a" makes "/h", "/h/u", then the whole path,
    // since substr to npos is the whole string. An existing folder is fine.
    for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
        const std::string folder = path.substr(0, slash);
        if (mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
        if (slash == std::string::npos)
            return true;
    }
}

// Which idle source the launcher would take here, in one phrase.
class NoEvents final : public platform::IdleEvents {
    // An events sink that ignores everything, so the session can be probed without acting.
    void idleBegan(bool) override { }
    void activeAgain() override { }
    void inhibitionEnded() override { }
};
std::string routeHere(const IdleRequest& request)
{
    NoEvents none;
    // The probed sources close when probed goes out of scope on return.
    ProbedSession probed = probeSession(none);
    const IdleRouteChoice choice = ChooseIdleRoute(probed.facts);
    if (!choice.route)
        return "in this session it would not run: " + choice.refusal;
    const IdleTime time = idleTimeFor(*choice.route, request, probed);
    return "in this session it watches " + routeDescription(*choice.route, probed) + " and starts the saver after "
        + std::to_string(time.seconds) + " s idle (" + time.origin + ")";
}

int switchAutostart(const IdleRequest& request)
{
    // Any action other than Enable is treated as disable here; RunIdleRole sends Run elsewhere.
    const bool enable = request.action == IdleAction::Enable;
    const std::optional<std::string> program = ProgramFilePath();
    const std::optional<std::string> folder = autostartFolder();
    if (!program || !folder) {
        say(!program ? "cannot find the program's own file: " + ProgramFilePathFailure()
                     : std::string("neither XDG_CONFIG_HOME nor HOME is set"));
        return 1;
    }
    const std::string entry = *folder + "/" + IdleAutostartFileName;
    // --after goes into the unit too, by a drop-in beside the user's units.
    const std::string dropInFolder = folder->substr(0, folder->rfind('/')) + "/systemd/user/" + IdleUserUnitName + ".d";
    const std::string dropIn = dropInFolder + "/after.conf";
    const std::string execLine = IdleExecLine(*program, request.afterSeconds);
    const auto write = [](const std::string& folder, const std::string& path, const std::string& text) {
        // The current contents go to ReplaceFileText, or an empty FileText when the file cannot be
        // loaded.
        const std::optional<FileText> original = LoadFileText(path);
        if (makeFolders(folder) && ReplaceFileText(path, text, original.value_or(FileText {})))
            return true;
        say("cannot write " + path + ": " + std::strerror(errno));
        return false;
    };
    const auto remove = [](const std::string& path) {
        // A file that is already missing counts as removed.
        if (unlink(path.c_str()) == 0 || errno == ENOENT)
            return true;
        say("cannot remove " + path + ": " + std::strerror(errno));
        return false;
    };
    if (enable && !write(*folder, entry, IdleAutostartEntry(execLine)))
        return 1;
    // This reads as (enable && afterSeconds) ? write : remove. Enabling without --after, and
    // disabling, both remove an older drop-in.
    if (enable && request.afterSeconds ? !write(dropInFolder, dropIn, IdleUnitDropIn(execLine)) : !remove(dropIn))
        return 1;
    if (!enable && !remove(entry))
        return 1;
    // Makes systemd reread the changed drop-in before the unit is switched. The result is not
    // checked.
    runQuietly({ "systemctl", "--user", "daemon-reload" });
    // The user unit, where a systemd user manager runs the session; a
    // session without one (or a program not installed from the package,
    // whose unit is missing) has the autostart entry alone.
    const int unit = runQuietly({ "systemctl", "--user", enable ? "enable" : "disable", IdleUserUnitName });
    const std::string desktop = environmentValue("XDG_CURRENT_DESKTOP").value_or("");
    if (!enable) {
        say("the idle launcher no longer starts with the session (" + entry + " removed, " + IdleUserUnitName
            + " disabled where it was enabled); one that runs now goes on until it is ended or the session ends");
        return 0;
    }
    std::string how = "through " + entry;
    // The unit is named only when systemctl enable exited 0.
    if (unit == 0)
        how += " and the systemd user unit " + std::string(IdleUserUnitName) + " (where systemd runs the session)";
    say("the idle launcher starts with the session from the next login on, " + how + "; " + routeHere(request));
    // The desktop name picks the hint on how to start the launcher where autostart entries may not
    // run.
    if (!DesktopRunsAutostart(desktop))
        say((desktop.empty() ? std::string("this desktop") : desktop)
            + " may start no autostart entries: " + CompositorStartHint(desktop, execLine));
    return 0;
}

} // namespace

int RunIdleRole(const std::string& commandLine)
{
    // Argument errors exit 1 before anything is probed or written.
    const IdleRequest request = ParseIdleRequest(commandLine);
    if (!request.error.empty()) {
        say(request.error + " (lumero32 --help lists the options)");
        return 1;
    }
    if (request.action == IdleAction::Run)
        return runLauncher(request);
    return switchAutostart(request);
}
