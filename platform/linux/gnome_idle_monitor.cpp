// GNOME's idle time for the idle launcher: mutter's idle monitor on the
// session bus, which counts the input of Wayland and X clients alike, and
// gnome-session's inhibitors (a video playing), which mutter does not know
// of, asked before each start. Through sd-bus, whose descriptor the
// launcher's loop waits on.

#include "platform/ui/idle_source.h"

#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

// Reports idle periods through mutter's idle monitor on the session bus, and asks gnome-session
// for idle inhibitors each time an idle period begins. CreateGnomeIdleSource opens the bus, probes
// the monitor with GetIdletime and hands the bus to a GnomeIdleMonitor, which owns it from then
// on. start subscribes to WatchFired and InhibitorRemoved and adds one idle watch; each time that
// fires, a user-active watch is added, and its firing ends the idle period. The caller waits on
// descriptor(), calling prepare before each wait and dispatch after, and these run queued messages
// into the two static callbacks. GnomeIdleDelay reads the desktop's idle-delay setting by running
// gsettings with the environment declared here.
extern char** environ;

namespace platform {

namespace {

    // The same string serves as the monitor's bus name and as the interface of its calls and
    // signals.
    constexpr const char* Monitor = "org.gnome.Mutter.IdleMonitor";
    constexpr const char* MonitorPath = "/org/gnome/Mutter/IdleMonitor/Core";
    constexpr const char* Session = "org.gnome.SessionManager";
    constexpr const char* SessionPath = "/org/gnome/SessionManager";
    // IsInhibited's flag for "the session may not be marked idle".
    constexpr uint32_t InhibitIdle = 8;
    // The timeout of each method call on this bus, in microseconds: 5 seconds.
    constexpr uint64_t AnswerMicroseconds = 5'000'000;

    class GnomeIdleMonitor final : public IdleSource {
    public:
        GnomeIdleMonitor(sd_bus* bus, IdleEvents& events)
            : m_bus(bus)
            , m_events(events)
        {
        }
        // The watches are removed while the bus is still open; flush_close_unref then sends
        // whatever is still queued before closing the bus it owns.
        ~GnomeIdleMonitor() override
        {
            removeWatch(m_idleWatch);
            removeWatch(m_activeWatch);
            sd_bus_slot_unref(m_firedSlot);
            sd_bus_slot_unref(m_removedSlot);
            sd_bus_flush_close_unref(m_bus);
        }
        GnomeIdleMonitor(const GnomeIdleMonitor&) = delete;
        GnomeIdleMonitor& operator=(const GnomeIdleMonitor&) = delete;

        // Probes the monitor with a GetIdletime call; on failure it fills why with the bus error's
        // message, or with the errno text of the negative result, and returns false.
        bool answers(std::string& why)
        {
            sd_bus_error error = SD_BUS_ERROR_NULL;
            sd_bus_message* reply = nullptr;
            const int result
                = sd_bus_call_method(m_bus, Monitor, MonitorPath, Monitor, "GetIdletime", &error, &reply, "");
            if (result < 0)
                why = std::string("GNOME's idle monitor does not answer: ")
                    + (error.message ? error.message : std::strerror(-result));
            sd_bus_error_free(&error);
            sd_bus_message_unref(reply);
            return result >= 0;
        }

        std::string name() const override { return Monitor; }

        // Both signal matches are registered before the idle watch is added, and the interval goes
        // as the millisecond count of idleTime. It returns false if either match fails or the
        // monitor gives watch id 0.
        bool start(std::chrono::milliseconds idleTime) override
        {
            if (sd_bus_match_signal(
                    m_bus, &m_firedSlot, Monitor, MonitorPath, Monitor, "WatchFired", onWatchFired, this)
                    < 0
                || sd_bus_match_signal(m_bus, &m_removedSlot, Session, SessionPath, Session, "InhibitorRemoved",
                       onInhibitorRemoved, this)
                    < 0)
                return false;
            m_idleWatch = addWatch("AddIdleWatch", uint64_t(idleTime.count()));
            return m_idleWatch != 0;
        }

        int descriptor() const override { return sd_bus_get_fd(m_bus); }

        // Before a wait it runs what is queued, then writes out anything still waiting to be sent,
        // so the loop does not sleep with it unsent.
        bool prepare() override { return processAll() && sd_bus_flush(m_bus) >= 0; }
        bool dispatch() override { return processAll(); }

    private:
        bool processAll()
        {
            int result;
            // sd_bus_process returns a positive value while it handled a message, 0 when none is
            // left and a negative errno on failure.
            while ((result = sd_bus_process(m_bus, nullptr)) > 0) { }
            return result >= 0;
        }

        // The watch's id; 0 when the monitor refused.
        uint32_t addWatch(const char* method, std::optional<uint64_t> interval = std::nullopt)
        {
            sd_bus_error error = SD_BUS_ERROR_NULL;
            sd_bus_message* reply = nullptr;
            // With an interval the call carries it as a uint64 ("t"), else no arguments; the
            // reply's uint32 ("u") is the watch id.
            const int result = interval
                ? sd_bus_call_method(m_bus, Monitor, MonitorPath, Monitor, method, &error, &reply, "t", *interval)
                : sd_bus_call_method(m_bus, Monitor, MonitorPath, Monitor, method, &error, &reply, "");
            uint32_t id = 0;
            if (result < 0 || sd_bus_message_read(reply, "u", &id) < 0)
                id = 0;
            sd_bus_error_free(&error);
            sd_bus_message_unref(reply);
            return id;
        }

        void removeWatch(uint32_t id)
        {
            // Id 0 means no watch was added; the call neither reads a reply nor an error.
            if (id)
                sd_bus_call_method(m_bus, Monitor, MonitorPath, Monitor, "RemoveWatch", nullptr, nullptr, "u", id);
        }

        // Without a session manager (mutter alone) nothing is inhibited.
        bool inhibited()
        {
            sd_bus_message* reply = nullptr;
            int held = 0;
            // Any failure, such as no session manager on the bus, reads as not inhibited.
            if (sd_bus_call_method(
                    m_bus, Session, SessionPath, Session, "IsInhibited", nullptr, &reply, "u", InhibitIdle)
                    < 0
                || sd_bus_message_read(reply, "b", &held) < 0)
                held = 0;
            sd_bus_message_unref(reply);
            return held != 0;
        }

        static int onWatchFired(sd_bus_message* message, void* data, sd_bus_error*)
        {
            auto* self = static_cast<GnomeIdleMonitor*>(data);
            uint32_t id = 0;
            // A reply that cannot be read or an id of 0 is ignored; only the two watches this
            // object added are acted on.
            if (sd_bus_message_read(message, "u", &id) < 0 || id == 0)
                return 0;
            if (id == self->m_idleWatch) {
                // The user-active watch fires once: one for each idle period.
                if (!self->m_activeWatch)
                    self->m_activeWatch = self->addWatch("AddUserActiveWatch");
                // The idle period is reported together with whether an idle inhibitor is held at
                // this moment.
                self->m_events.idleBegan(self->inhibited());
            } else if (id == self->m_activeWatch) {
                // Cleared so that the next idle period adds a fresh user-active watch.
                self->m_activeWatch = 0;
                self->m_events.activeAgain();
            }
            return 0;
        }

        static int onInhibitorRemoved(sd_bus_message*, void* data, sd_bus_error*)
        {
            auto* self = static_cast<GnomeIdleMonitor*>(data);
            // The signal comes for any inhibitor removed, so the state is asked again and only its
            // absence is reported.
            if (!self->inhibited())
                self->m_events.inhibitionEnded();
            return 0;
        }

        sd_bus* m_bus;
        IdleEvents& m_events;
        sd_bus_slot* m_firedSlot = nullptr;
        sd_bus_slot* m_removedSlot = nullptr;
        // Watch ids as the monitor gave them; 0 for none.
        uint32_t m_idleWatch = 0;
        uint32_t m_activeWatch = 0;
    };

    // What `gsettings get` prints for a uint32 key: "uint32 300".
    std::optional<uint32_t> unsignedSetting(const std::string& text)
    {
        unsigned long value = 0;
        char rest = 0;
        // For "uint32 300\n", sscanf stores 300 in value and reads the newline into rest; text
        // without the "uint32 " prefix, or a value above UINT32_MAX, gives nullopt.
        if (std::sscanf(text.c_str(), "uint32 %lu%c", &value, &rest) >= 1 && value <= UINT32_MAX)
            return uint32_t(value);
        return std::nullopt;
    }

} // namespace

std::unique_ptr<IdleSource> CreateGnomeIdleSource(IdleEvents& events, std::string& why)
{
    sd_bus* bus = nullptr;
    // A failure comes back as a negative errno.
    if (const int result = sd_bus_open_user(&bus); result < 0) {
        why = std::string("no session bus: ") + std::strerror(-result);
        return nullptr;
    }
    sd_bus_set_method_call_timeout(bus, AnswerMicroseconds);
    // The monitor owns bus from here, so returning nullptr below also closes it.
    auto monitor = std::make_unique<GnomeIdleMonitor>(bus, events);
    if (!monitor->answers(why))
        return nullptr;
    return monitor;
}

// GSettings keeps it in dconf's own database format: read through GNOME's
// own command-line tool (libglib2.0-bin, on every GNOME desktop) rather than
// a reader of that format of ours.
std::optional<uint32_t> GnomeIdleDelay()
{
    int output[2];
    // O_CLOEXEC keeps both ends out of the child; dup2 onto its standard output makes a copy
    // without that flag.
    if (pipe2(output, O_CLOEXEC) != 0)
        return std::nullopt;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    const char* arguments[] = { "gsettings", "get", "org.gnome.desktop.session", "idle-delay", nullptr };
    pid_t pid = -1;
    // posix_spawnp looks gsettings up along PATH; a nonzero result means no child ran and text
    // stays empty.
    const int spawned = posix_spawnp(&pid, "gsettings", &actions, nullptr, const_cast<char**>(arguments), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent's copy of the write end is closed so that read sees end of file once the child
    // exits.
    close(output[1]);
    std::string text;
    if (spawned == 0) {
        char buffer[256];
        ssize_t got;
        while ((got = read(output[0], buffer, sizeof buffer)) > 0)
            text.append(buffer, size_t(got));
        int status = 0;
        waitpid(pid, &status, 0);
        // Output of a run that failed or was killed is dropped, so the result is nullopt.
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
            text.clear();
    }
    close(output[0]);
    return unsignedSetting(text);
}

} // namespace platform
