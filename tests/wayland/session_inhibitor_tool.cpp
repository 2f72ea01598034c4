// lumero32-session-inhibitor: GNOME's session manager as far as an idle
// inhibitor shows in it, for the idle launcher's test under a headless
// gnome-shell, which runs without gnome-session. It owns
// org.gnome.SessionManager on the session bus, where IsInhibited(8) answers
// true, as while a video plays, and says "inhibiting" on standard output.
// SIGUSR1 lets the inhibitor go: IsInhibited answers false from then on and
// the signal InhibitorRemoved goes out, as gnome-session sends it. A
// termination signal ends it.

#include <csignal>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <poll.h>
#include <sys/signalfd.h>
#include <systemd/sd-bus.h>
#include <unistd.h>

namespace {

constexpr const char* Path = "/org/gnome/SessionManager";
constexpr const char* Interface = "org.gnome.SessionManager";
constexpr const char* Inhibitor = "/org/gnome/SessionManager/Inhibitor1";
bool held = true;

int isInhibited(sd_bus_message* call, void*, sd_bus_error*)
{
    uint32_t flags = 0;
    if (const int result = sd_bus_message_read(call, "u", &flags); result < 0)
        return result;
    return sd_bus_reply_method_return(call, "b", int(held && (flags & 8) != 0));
}

const sd_bus_vtable Table[] = {
    SD_BUS_VTABLE_START(0),
    SD_BUS_METHOD("IsInhibited", "u", "b", isInhibited, SD_BUS_VTABLE_UNPRIVILEGED),
    SD_BUS_SIGNAL("InhibitorAdded", "o", 0),
    SD_BUS_SIGNAL("InhibitorRemoved", "o", 0),
    SD_BUS_VTABLE_END,
};

} // namespace

int main()
{
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : { SIGUSR1, SIGTERM, SIGINT })
        sigaddset(&signals, signal);
    sigprocmask(SIG_BLOCK, &signals, nullptr);
    const int signalFd = signalfd(-1, &signals, SFD_CLOEXEC);

    sd_bus* bus = nullptr;
    sd_bus_slot* slot = nullptr;
    if (sd_bus_open_user(&bus) < 0 || sd_bus_add_object_vtable(bus, &slot, Path, Interface, Table, nullptr) < 0
        || sd_bus_request_name(bus, Interface, 0) < 0) {
        std::fprintf(stderr, "lumero32-session-inhibitor: cannot serve %s on the session bus\n", Interface);
        return 1;
    }
    std::printf("inhibiting\n");
    std::fflush(stdout);
    for (;;) {
        while (sd_bus_process(bus, nullptr) > 0) { }
        sd_bus_flush(bus);
        pollfd watched[2] = { { signalFd, POLLIN, 0 }, { sd_bus_get_fd(bus), POLLIN, 0 } };
        if (poll(watched, 2, -1) < 0)
            continue;
        if (watched[0].revents & POLLIN) {
            signalfd_siginfo info;
            if (read(signalFd, &info, sizeof info) != sizeof info || info.ssi_signo != SIGUSR1)
                break;
            held = false;
            sd_bus_emit_signal(bus, Path, Interface, "InhibitorRemoved", "o", Inhibitor);
        }
    }
    sd_bus_slot_unref(slot);
    sd_bus_flush_close_unref(bus);
    return 0;
}
