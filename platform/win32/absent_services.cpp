// The services that only the X11 side needs, as they stand on Windows:
// - no termination signals: Windows ends a saver by closing its window, and
//   a GUI program gets no console signals;
// - nothing to hold off: the saver window refuses SC_SCREENSAVE itself;
// - no hosting daemon, so no daemon's picture of the screen and no screen
//   of its window.

#include "platform/raster/surface.h"
#include "platform/ui/host_screen.h"
#include "platform/ui/hosted_snapshot.h"
#include "platform/ui/screen_snapshot.h"
#include "platform/ui/screensaver_inhibit.h"
#include "platform/ui/termination_signals.h"

namespace platform {

void InstallTerminationSignals(std::function<void()>) { }

void RestoreTerminationSignals() { }

struct ScreenSaverInhibit::Impl { };

ScreenSaverInhibit::ScreenSaverInhibit() = default;
ScreenSaverInhibit::~ScreenSaverInhibit() = default;

bool ScreenSaverInhibit::SuspendsScreenSaver() const { return false; }

std::optional<SnapshotSource> HostedSnapshotSource(uint32_t, bool) { return std::nullopt; }

std::optional<TRect> ScreenOfWindow(uint32_t) { return std::nullopt; }

std::unique_ptr<Surface> SnapshotDrawable(uint32_t, TRect) { return nullptr; }

} // namespace platform
