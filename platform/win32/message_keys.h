#pragma once

// The buttons of our message boxes as the system's box numbers them, and the
// keys that our boxes answer otherwise than the system's box does.

#include "platform/ui/message_box.h"

#include <optional>
#include <vector>

namespace win32 {

// The system's box offers fixed sets of buttons: a form's two buttons are
// shown as its Yes and No, a lone button as its OK. These are their ids
// (IDYES, IDNO, IDOK), left to right.
std::vector<int> ButtonIds(const platform::MessageForm& form);

// The button that a key press presses in a box of this form, where the
// system's box does otherwise; nothing where it already does what the form
// asks. Windows' Yes/No box ignores Esc, while the form names the button Esc
// presses (the warning box's "いいえ(&N)"); a box of one button is an OK box,
// whose Esc is already that button.
std::optional<int> ButtonForKey(const platform::MessageForm& form, unsigned virtualKey);

} // namespace win32
