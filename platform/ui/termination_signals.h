#pragma once

#include <functional>

namespace platform {

// Makes SIGTERM, SIGINT and SIGHUP call onSignal on the user-interface thread,
// from the event loop, instead of killing the process: session managers and
// screen-saver daemons end a saver by signal, and the saver then closes its
// window the orderly way. Signals that arrive before the next event
// processing are handled by one call. A modal box that shows when a signal
// arrives (an error box at start) is ended as if it had been closed, so that
// a signal ends the program at any moment. Call it on the user-interface thread
// after the application object exists; a later call replaces onSignal.
void InstallTerminationSignals(std::function<void()> onSignal);

// Gives SIGTERM, SIGINT and SIGHUP their default action back: they end the
// process at once.
void RestoreTerminationSignals();

} // namespace platform
