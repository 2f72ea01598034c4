#pragma once

// The toolkit on X11 scales its windows by the desktop's font resolution
// (the Xft.dpi resource: 192 gives twice the size). A window that would then
// not fit on the monitor gets the largest scale at which it does, never less
// than 1. Call before the toolkit's application object exists; a scaling
// variable of the toolkit's own in the environment is left to rule alone.

namespace platform {

void FitToolkitScale(int logicalWidth, int logicalHeight);

} // namespace platform
