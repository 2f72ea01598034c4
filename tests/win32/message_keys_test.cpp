// The keys that our message boxes answer otherwise than Windows' own boxes.
// Wine answers Esc in a Yes/No box itself, so only this table shows what the
// boxes do about it on Windows.

#include "platform/win32/message_keys.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace {

using platform::MessageKind;

TEST(MessageKeysTest, EscAnswersNoInTheWarningBoxAndNothingElseChanges)
{
    const struct {
        const char* name;
        MessageKind kind;
        unsigned key;
        std::optional<int> button;
    } cases[] = {
        { "warning, Esc", MessageKind::Warning, VK_ESCAPE, IDNO },
        // Enter, Space and the accelerators stay the system's: the default
        // button, the focused one, Y and N.
        { "warning, Enter", MessageKind::Warning, VK_RETURN, std::nullopt },
        { "warning, Space", MessageKind::Warning, VK_SPACE, std::nullopt },
        { "warning, N", MessageKind::Warning, 'N', std::nullopt },
        { "warning, Y", MessageKind::Warning, 'Y', std::nullopt },
        // The one-button boxes are MB_OK boxes: Esc already presses their button.
        { "information, Esc", MessageKind::Information, VK_ESCAPE, std::nullopt },
        { "plain, Esc", MessageKind::Plain, VK_ESCAPE, std::nullopt },
        { "error, Esc", MessageKind::Error, VK_ESCAPE, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const platform::MessageForm form = platform::DescribeMessage({ c.kind, "Lumero32", "text" });
        EXPECT_EQ(win32::ButtonForKey(form, c.key), c.button);
    }
}

TEST(MessageKeysTest, ButtonsAreYesAndNoOrOk)
{
    EXPECT_EQ(win32::ButtonIds(platform::DescribeMessage({ MessageKind::Warning, "", "" })),
        (std::vector<int> { IDYES, IDNO }));
    EXPECT_EQ(
        win32::ButtonIds(platform::DescribeMessage({ MessageKind::Information, "", "" })), (std::vector<int> { IDOK }));
}

} // namespace
