#pragma once

// Keys that a message box answers otherwise than Windows' own box does.

#include "platform/ui/message_box.h"

#include <optional>

namespace win32 {

// The button (IDYES, IDNO, IDOK) that a key press presses in a box of this
// kind, where it differs from the system's own handling; nothing where the
// system's box already does what the kind asks. Windows' Yes/No box ignores
// Esc, while our warning box answers "いいえ(&N)" to it.
std::optional<int> ButtonForKey(platform::MessageKind kind, unsigned virtualKey);

} // namespace win32
