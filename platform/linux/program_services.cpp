/*
 * Gives the program's services as one ThisProgram whose calls go on to the EventLoop singleton,
 * Application, the termination signals, ModalBoxScope and the cursor listener.
 */
#include "platform/ui/program_services.h"

#include "platform/linux/cursor_listener.h"
#include "platform/linux/event_loop.h"
#include "platform/linux/modal_box_scope.h"
#include "platform/ui/application.h"
#include "platform/ui/termination_signals.h"

namespace platform {

namespace {

    class ThisProgram final : public ProgramServices {
    public:
        int watch(int fd, Handler onReadable) override
        {
            // The returned id is what remove takes later to end the watch; beforeEveryWait and
            // startTimer return theirs the same way.
            return EventLoop::instance().watch(fd, std::move(onReadable));
        }
        int beforeEveryWait(Handler check) override { return EventLoop::instance().beforeEveryWait(std::move(check)); }
        void remove(int id) override { EventLoop::instance().remove(id); }
        int startTimer(std::chrono::milliseconds interval, Handler onTimeout) override
        {
            return EventLoop::instance().startTimer(interval, std::move(onTimeout));
        }

        void terminate() override { Application::terminate(); }
        // On a signal, onSignal runs first if it was given, and terminateNow follows whether or
        // not it was.
        void onTerminationSignal(Handler onSignal) override
        {
            // The window's own close first; then the frame stops waiting.
            InstallTerminationSignals([onSignal = std::move(onSignal)] {
                if (onSignal)
                    onSignal();
                Application::terminateNow();
            });
        }
        // ModalBoxScope keeps one listener, so a second call replaces the first, and an empty
        // function clears it.
        void onModalBox(std::function<void(bool)> listener) override
        {
            ModalBoxScope::setListener(std::move(listener));
        }
        void onCursorShown(std::function<void(bool)> listener) override { SetCursorShownListener(std::move(listener)); }
        void reportHandlerError(const std::exception& error) override { ShowHandlerError(error); }
        void reportUnknownHandlerError() override { ShowUnknownHandlerError(); }
    };

} // namespace

ProgramServices& TheProgramServices()
{
    // A function-local static: made on the first call and the same object on every later one.
    static ThisProgram program;
    return program;
}

} // namespace platform
