#pragma once

// Placing our modal windows (message boxes, file pickers, the settings
// dialog) where the user expects them: centred on the screen.

class QWidget;

namespace platform {

// Moves a top-level window that is about to be mapped (call it from its show
// event) so that its frame, the window manager's decoration included, is
// centred on the available area of the screen that holds it. Without a window
// manager the frame is the window itself.
void CentreFrameOnScreen(QWidget& window);

} // namespace platform
