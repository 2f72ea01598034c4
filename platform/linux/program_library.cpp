#include "platform/linux/program_library.h"

#include "platform/error.h"
#include "platform/files/program_file.h"

#include <climits>
#include <cstdlib>
#include <dlfcn.h>
#include <sys/auxv.h>
#include <unistd.h>

namespace platform {

namespace {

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

} // namespace

void* LoadProgramLibrary(const char* fileName, const char* what)
{
    const std::string cannot = std::string("cannot load the ") + what + ": ";
    const std::string folder = programFolder();
    if (folder.empty())
        throw PlatformError(cannot + ProgramFilePathFailure());
    const std::string installed = folder + LUMERO_LIBRARIES_FROM_PROGRAM "/";
    std::string failure;
    for (const std::string& path : { folder + fileName, installed + fileName }) {
        if (::access(path.c_str(), F_OK) != 0)
            continue;
        // Each library binds its own copies of the shared parts to itself
        // (it is linked -Bsymbolic), whatever this program carries.
        if (void* library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL))
            return library;
        failure = ::dlerror();
    }
    if (failure.empty())
        failure = std::string(fileName) + " is neither in " + folder + " nor in " + installed;
    throw PlatformError(cannot + failure);
}

void* ProgramLibrarySymbol(void* library, const char* name, const char* what)
{
    void* symbol = ::dlsym(library, name);
    if (!symbol)
        throw PlatformError(std::string("the ") + what + " lacks " + name);
    return symbol;
}

} // namespace platform
