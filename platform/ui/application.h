#pragma once

#include "platform/ui/run_guarded.h"

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace platform {

// The application object: one per process, made before any window. It owns
// the toolkit's application, the title, and the message loop with its idle
// handler.
class Application {
public:
    // The process's command line, for a toolkit that reads options of its
    // own from it (Qt); the title is empty until setTitle.
    Application(int& argc, char** argv);
    ~Application();

    Application(const Application&) = delete;
    Application& operator=(const Application&) = delete;

    // The one application object, or nullptr before it is made (as in unit tests).
    static Application* instance();

    // The title captions the plain message form and the error box.
    const std::string& title() const { return m_title; }
    void setTitle(std::string title);

    // Called whenever the loop finds no message waiting. The handler receives
    // the done flag set to true; when it leaves it true the loop blocks until
    // the next message, otherwise it calls the handler again as soon as the
    // queue is empty.
    using IdleHandler = std::function<void(bool& done)>;
    void setIdleHandler(IdleHandler handler);

    // Runs the message loop until terminate().
    void run();

    // Asks the loop to end: the platform's quit message. Safe without a loop.
    static void terminate();
    bool terminated() const { return m_terminated; }

    // Asks the loop to end as terminate() does, and a frame that is waiting
    // to stop at once: the process has been told to end (a termination
    // signal), whatever the frame's length. An end asked by input waits for
    // the frame as the loop always does.
    static void terminateNow();
    bool terminatingNow() const { return m_terminatingNow; }

    // Dispatches every pending message and returns as soon as the queue is
    // empty. Never waits and never calls the idle handler.
    void processMessages();

    // Blocks until a message arrives or timeoutMs passes, then dispatches what
    // is pending. Never calls the idle handler.
    void waitForMessages(int timeoutMs);

    // The toolkit's error box for an error raised inside an event handler:
    // caption the title, stop icon, the message followed by ".".
    void showException(const std::exception& error) const;

private:
    // Blocks until a message is waiting (one already queued included); may
    // dispatch it.
    void waitForMessage();

    static Application* s_current;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    std::string m_title;
    IdleHandler m_idle;
    bool m_terminated = false;
    bool m_terminatingNow = false;
};

// The message of an error of no known type.
inline constexpr const char* UnknownErrorText = "Unknown error";

// The one report of an error raised inside an event handler, for every
// window on every platform: the application's error box (showException),
// "Unknown error." for an error of no known type. Without an application
// object (unit tests) there is no loop to go back to and nothing is shown.
void ShowHandlerError(const std::exception& error);
void ShowUnknownHandlerError();

// Runs an event handler under the one guard (run_guarded.h), reported in the
// application's error box.
template <typename Handler> void RunGuarded(Handler&& handler) noexcept
{
    RunGuardedWith(std::forward<Handler>(handler), ShowHandlerError, ShowUnknownHandlerError);
}

} // namespace platform
