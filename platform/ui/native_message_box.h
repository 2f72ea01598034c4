#pragma once

#include "platform/ui/message_box.h"

namespace platform {

// The platform's own modal box for the form, shown and answered by the
// user: the answer of the button pressed, None when the box was closed by
// its close command. Each platform implements it; ShowMessage calls it when
// no test responder is set, with the pointer already shown when the form
// asks for it.
MessageAnswer ShowNativeMessage(const MessageForm& form);

} // namespace platform
