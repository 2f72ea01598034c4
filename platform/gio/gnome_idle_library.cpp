// The program's side of the GNOME idle library: loads it at the first call.
// Links nothing of GIO.

#include "platform/gio/gnome_idle_library.h"

#include "platform/error.h"
#include "platform/linux/program_library.h"

namespace platform {

namespace {

    constexpr const char* What = "GNOME idle library";

    // Loaded once, at the first call that needs it.
    void* library()
    {
        static void* loaded = LoadProgramLibrary(GnomeIdleLibraryFileName, What);
        return loaded;
    }

    template <typename Entry> Entry* entry(const char* name)
    {
        return reinterpret_cast<Entry*>(ProgramLibrarySymbol(library(), name, What));
    }

} // namespace

std::unique_ptr<IdleSource> CreateGnomeIdleSource(IdleEvents& events, std::string& why)
{
    try {
        return std::unique_ptr<IdleSource>(
            entry<CreateGnomeIdleSourceEntry>(CreateGnomeIdleSourceEntryName)(events, why));
    } catch (const PlatformError& error) {
        why = error.what();
        return nullptr;
    }
}

std::optional<uint32_t> GnomeIdleDelay(std::string& why)
{
    try {
        return entry<GnomeIdleDelayEntry>(GnomeIdleDelayEntryName)(why);
    } catch (const PlatformError& error) {
        why = error.what();
        return std::nullopt;
    }
}

} // namespace platform
