/*
 * Reaches the separately loaded Wayland library through entries looked up by name. Each public
 * function fetches its entry, which loads the library on first use, then calls it and wraps a
 * returned raw object in a unique_ptr owned by the caller.
 */
#include "platform/wayland/wayland_library.h"

#include "platform/linux/program_library.h"
#include "platform/ui/idle_source.h"
#include "platform/ui/program_services.h"

namespace platform {

namespace {

    constexpr const char* What = "Wayland library";

    // Loaded once, at the first call that needs it.
    void* library()
    {
        // If the load throws, the static stays uninitialised and the next call tries again. A
        // successful load is kept for the rest of the program.
        static void* loaded = LoadProgramLibrary(WaylandLibraryFileName, What);
        return loaded;
    }

    template <typename Entry> Entry* entry(const char* name)
    {
        // The cast is only right while Entry matches the exported function; the library checks its
        // exports against these types with static_assert.
        return reinterpret_cast<Entry*>(ProgramLibrarySymbol(library(), name, What));
    }

} // namespace

// A nullptr display selects the compositor that WAYLAND_DISPLAY names.
WaylandProbe ProbeWaylandCompositor() { return entry<WaylandProbeEntry>(WaylandProbeEntryName)(nullptr); }

std::unique_ptr<SaverWindow> CreateSaverWindowFromWaylandLibrary(
    const SaverWindowPlace& place, SaverWindowEvents& events, ProgramServices& program)
{
    auto* create = entry<CreateWaylandSaverWindowEntry>(CreateWaylandSaverWindowEntryName);
    return std::unique_ptr<SaverWindow>(create(place, events, program));
}

std::unique_ptr<IdleSource> CreateWaylandIdleSource(IdleEvents& events, std::string& why)
{
    auto* create = entry<CreateWaylandIdleSourceEntry>(CreateWaylandIdleSourceEntryName);
    return std::unique_ptr<IdleSource>(create(events, why));
}

} // namespace platform
