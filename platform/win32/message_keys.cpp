/*
 * Numbers a form's buttons as the system's box does, and picks the button that Esc presses in a
 * Yes/No box.
 */
#include "platform/win32/message_keys.h"

#include <windows.h>

namespace win32 {

std::vector<int> ButtonIds(const platform::MessageForm& form)
{
    if (form.buttons.size() == 2)
        return { IDYES, IDNO };
    return { IDOK };
}

std::optional<int> ButtonForKey(const platform::MessageForm& form, unsigned virtualKey)
{
    const std::vector<int> ids = ButtonIds(form);
    // escapeButton indexes ids, so 1 gives IDNO; an index past the end gives nothing.
    if (virtualKey == VK_ESCAPE && ids.size() == 2 && form.escapeButton < ids.size())
        return ids[form.escapeButton];
    return std::nullopt;
}

} // namespace win32
