#include "platform/win32/message_keys.h"

#include <windows.h>

namespace win32 {

std::optional<int> ButtonForKey(platform::MessageKind kind, unsigned virtualKey)
{
    // The one-button boxes are MB_OK boxes, whose Esc is already their button.
    if (kind == platform::MessageKind::Warning && virtualKey == VK_ESCAPE)
        return IDNO;
    return std::nullopt;
}

} // namespace win32
