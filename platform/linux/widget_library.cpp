/*
 * Loads the widget library at the first symbol asked for and keeps its handle for the rest of the
 * process, so every later lookup reuses the same library.
 */
#include "platform/linux/widget_library.h"

#include "platform/error.h"
#include "platform/linux/program_library.h"

#include <dlfcn.h>

namespace platform {

namespace {

    constexpr const char* What = "widget library";

    void* s_library = nullptr;

} // namespace

void* WidgetLibrarySymbol(const char* name)
{
    if (!s_library)
        s_library = LoadProgramLibrary(WidgetLibraryFileName, What);
    return ProgramLibrarySymbol(s_library, name, What);
}

void CheckWidgetsCanShow()
{
    auto* cannotShow = WidgetLibraryFunction<CannotShowEntry>(CannotShowEntryName);
    if (const char* why = cannotShow())
        throw PlatformError(why);
}

void EndWidgetModalWindows()
{
    if (!s_library)
        return;
    // A plain dlsym lookup, so a missing entry only leaves nothing to call.
    if (auto* end = reinterpret_cast<EndModalWindowsEntry*>(::dlsym(s_library, EndModalWindowsEntryName)))
        end();
}

} // namespace platform
