#pragma once

#include "platform/ui/message_box.h"

namespace platform {

// The platform's own modal box for the request, shown and answered by the
// user. Each platform implements it; ShowMessage calls it when no test
// responder is set.
MessageAnswer ShowNativeMessage(const MessageRequest& request);

} // namespace platform
