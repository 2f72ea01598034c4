// Termination signals on Windows: there are none to install or restore.
// Windows ends a saver by closing its window, and a GUI program gets no
// console signals; the shared report of unhandled errors still calls these.

#include "platform/ui/termination_signals.h"

namespace platform {

void InstallTerminationSignals(std::function<void()>) { }

void RestoreTerminationSignals() { }

} // namespace platform
