// Each kind of message box as every platform shows it: caption, icon,
// buttons with their answers, the buttons Enter and Esc press, the pointer.

#include "platform/ui/message_box.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using platform::MessageAnswer;
using platform::MessageIcon;
using platform::MessageKind;

namespace {

struct KindCase {
    const char* name;
    MessageKind kind;
    const char* caption;
    MessageIcon icon;
    std::vector<std::pair<std::string, MessageAnswer>> buttons;
    size_t defaultButton;
    size_t escapeButton;
};

} // namespace

TEST(MessageFormTest, EachKindIsDescribedOnceForEveryPlatform)
{
    const KindCase cases[] = {
        { "warning", MessageKind::Warning, "警告", MessageIcon::Exclamation,
            { { "はい(&Y)", MessageAnswer::Yes }, { "いいえ(&N)", MessageAnswer::No } }, 0, 1 },
        { "information", MessageKind::Information, "情報", MessageIcon::Information,
            { { "はい(&Y)", MessageAnswer::Yes } }, 0, 0 },
        { "plain", MessageKind::Plain, "遊べる セーバー  ルメロ ３２", MessageIcon::None,
            { { "OK", MessageAnswer::Ok } }, 0, 0 },
        { "error", MessageKind::Error, "遊べる セーバー  ルメロ ３２", MessageIcon::Stop,
            { { "OK", MessageAnswer::Ok } }, 0, 0 },
    };
    for (const KindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The warning and information boxes keep their own captions whatever
        // the request says.
        const platform::MessageForm form
            = platform::DescribeMessage({ c.kind, "遊べる セーバー  ルメロ ３２", "一行目\r\n三行目" });
        EXPECT_EQ(form.caption, c.caption);
        EXPECT_EQ(form.icon, c.icon);
        std::vector<std::pair<std::string, MessageAnswer>> buttons;
        for (const platform::MessageButton& button : form.buttons)
            buttons.emplace_back(button.text, button.answer);
        EXPECT_EQ(buttons, c.buttons);
        EXPECT_EQ(form.defaultButton, c.defaultButton);
        EXPECT_EQ(form.escapeButton, c.escapeButton);
        // One rule for every box on every platform: it can be answered with
        // the pointer, even over the saver, which hides it.
        EXPECT_TRUE(form.showsPointer);
        EXPECT_EQ(form.text, "一行目\r\n三行目");
    }
}
