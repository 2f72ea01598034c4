#pragma once

// The libraries of ours that the program loads only when it needs them (the
// widget toolkit's, the Wayland client's), so that a user who never needs
// one neither loads it nor has to install what it links.

#include <string>

namespace platform {

// Loads the library `fileName`: beside the program file first (a build tree,
// a program copied with it), then in the folder it is installed in. Loading
// it again gives the same handle. Throws PlatformError, saying why, when it
// cannot be loaded; `what` names the library in that message.
void* LoadProgramLibrary(const char* fileName, const char* what);

// The function that `library` exports under `name`. Throws PlatformError,
// naming `what`, when it has none.
void* ProgramLibrarySymbol(void* library, const char* name, const char* what);

} // namespace platform
