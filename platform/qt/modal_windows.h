#pragma once

namespace platform {

// Ends every modal window of the toolkit that shows, as if it had been
// closed: a dialog is rejected, any other window hidden.
void EndModalWindows();

} // namespace platform
