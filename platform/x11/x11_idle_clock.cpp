// The X server's idle time for the idle launcher on a plain X session: the
// MIT-SCREEN-SAVER extension's query, on a connection of the launcher's own.
// Programs that hold the screen saver off the X way (xdg-screensaver,
// XResetScreenSaver, `xset s reset`) reset this time, so they hold the
// launcher off too.

#include "platform/ui/idle_source.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <unistd.h>

namespace platform {

namespace {

    class ServerIdleClock final : public X11IdleClock {
    public:
        explicit ServerIdleClock(Display* display)
            : m_display(display)
            , m_info(XScreenSaverAllocInfo())
        {
        }
        ~ServerIdleClock() override
        {
            XFree(m_info);
            XCloseDisplay(m_display);
        }
        ServerIdleClock(const ServerIdleClock&) = delete;
        ServerIdleClock& operator=(const ServerIdleClock&) = delete;

        std::optional<std::chrono::milliseconds> idleTime() override
        {
            if (!m_info || !XScreenSaverQueryInfo(m_display, DefaultRootWindow(m_display), m_info))
                return std::nullopt;
            return std::chrono::milliseconds(m_info->idle);
        }

        uint32_t screenSaverTimeout() override
        {
            int timeout = 0, interval = 0, blanking = 0, exposures = 0;
            XGetScreenSaver(m_display, &timeout, &interval, &blanking, &exposures);
            return timeout > 0 ? uint32_t(timeout) : 0;
        }

    private:
        Display* m_display;
        XScreenSaverInfo* m_info;
    };

} // namespace

std::unique_ptr<X11IdleClock> OpenX11IdleClock(std::string& why)
{
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        why = "no X display opens";
        return nullptr;
    }
    // The session's X server has gone (the session ended): the saver, on
    // the same server, goes with it, and so does the launcher, in order.
    XSetIOErrorHandler([](Display*) -> int { _exit(0); });
    int event = 0, error = 0;
    if (!XScreenSaverQueryExtension(display, &event, &error)) {
        XCloseDisplay(display);
        why = "the X server has no MIT-SCREEN-SAVER extension";
        return nullptr;
    }
    return std::make_unique<ServerIdleClock>(display);
}

} // namespace platform
