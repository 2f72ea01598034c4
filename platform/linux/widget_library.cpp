#include "platform/linux/widget_library.h"

#include "platform/error.h"
#include "platform/files/program_file.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

#include <string>

namespace platform {

namespace {

    void* s_library = nullptr;

    // The program's folder, with its final slash; empty when unknown. Where
    // the system hides the program's file (no /proc), the name it was
    // started by, its links followed, tells the folder as well.
    std::string programFolder()
    {
        std::optional<std::string> program = ProgramFilePath();
        if (!program) {
            const auto* startedAs = reinterpret_cast<const char*>(::getauxval(AT_EXECFN));
            char resolved[PATH_MAX];
            if (startedAs && ::realpath(startedAs, resolved))
                program = resolved;
        }
        return program ? program->substr(0, program->find_last_of('/') + 1) : std::string();
    }

    void* load()
    {
        if (s_library)
            return s_library;
        const std::string folder = programFolder();
        if (folder.empty())
            throw PlatformError("cannot load the widget library: " + ProgramFilePathFailure());
        const std::string installed = folder + LUMERO_WIDGETS_FROM_PROGRAM "/";
        std::string failure;
        for (const std::string& path : { folder + WidgetLibraryFileName, installed + WidgetLibraryFileName }) {
            if (::access(path.c_str(), F_OK) != 0)
                continue;
            // The library binds its own copies of the shared parts to itself
            // (it is linked -Bsymbolic), whatever this program carries.
            s_library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
            if (s_library)
                return s_library;
            failure = ::dlerror();
        }
        if (failure.empty())
            failure = std::string(WidgetLibraryFileName) + " is neither in " + folder + " nor in " + installed;
        throw PlatformError("cannot load the widget library: " + failure);
    }

} // namespace

void* WidgetLibrarySymbol(const char* name)
{
    void* library = load();
    void* symbol = ::dlsym(library, name);
    if (!symbol)
        throw PlatformError(std::string("the widget library lacks ") + name);
    return symbol;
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
    if (auto* end = reinterpret_cast<EndModalWindowsEntry*>(::dlsym(s_library, EndModalWindowsEntryName)))
        end();
}

} // namespace platform
