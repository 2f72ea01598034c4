#pragma once

#include "platform/ui/run_guarded.h"

#include <chrono>
#include <exception>
#include <functional>
#include <utility>

namespace platform {

// What a saver window made by a library of ours (the Wayland library) needs of
// the program that loaded it, lent by the backend that loads the library
// (platform/wayland/wayland_backend.cpp): the process's one loop, its end, its signals,
// its modal boxes, its error report and its cursor. The library carries its
// own copies of everything else; these exist once per process, so the
// program lends them through this table.
class ProgramServices {
public:
    using Handler = std::function<void()>;

    // The process's loop: a descriptor's
    // handler, a check before every wait, and the end of either by its id.
    virtual int watch(int fd, Handler onReadable) = 0;
    virtual int beforeEveryWait(Handler check) = 0;
    virtual void remove(int id) = 0;
    // Runs onTimeout every interval from the loop, until removed.
    virtual int startTimer(std::chrono::milliseconds interval, Handler onTimeout) = 0;

    // Ends the loop: the platform's quit message.
    virtual void terminate() = 0;
    // SIGTERM, SIGINT and SIGHUP call onSignal from the loop; a later call
    // replaces it, an empty function gives them back to terminate().
    virtual void onTerminationSignal(Handler onSignal) = 0;
    // Called with true as a box of ours comes up and false when it has gone;
    // an empty function for none.
    virtual void onModalBox(std::function<void(bool boxShows)> listener) = 0;
    // Called with whether the pointer should show over our windows, now and
    // at every change of the cursor's display count; an empty function for
    // none.
    virtual void onCursorShown(std::function<void(bool shown)> listener) = 0;
    // Reports an error that a handler raised, as every window of ours does.
    virtual void reportHandlerError(const std::exception& error) = 0;
    virtual void reportUnknownHandlerError() = 0;

    // Runs an event handler under the one guard (run_guarded.h), reported as
    // the program reports it.
    template <typename Handler> void runGuarded(Handler&& handler) noexcept
    {
        RunGuardedWith(
            std::forward<Handler>(handler), [this](const std::exception& error) { reportHandlerError(error); },
            [this] { reportUnknownHandlerError(); });
    }

protected:
    ~ProgramServices() = default;
};

} // namespace platform
