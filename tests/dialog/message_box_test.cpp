// The real message forms: captions, icons, buttons, and what each way of
// closing them answers.

#include "modal_driver.h"
#include "platform/ui/cursor.h"
#include "platform/ui/message_box.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using platform::MessageAnswer;
using platform::MessageKind;

namespace {

// The ways a box gets closed: the Return and Escape keys, a direct close() of the window that
// presses no button, and the Y and N keys, which match the "&Y" and "&N" mnemonics in the Yes and
// No button texts.
enum class Way { Enter, Esc, CloseCommand, LetterY, LetterN };

// One message kind and what its box must show: the caption, the icon, the button texts in the
// order the box lists them, and, for each way of closing it, the answer ShowMessage must return.
struct BoxCase {
    const char* name;
    MessageKind kind;
    const char* caption;
    QMessageBox::Icon icon;
    QStringList buttons;
    std::vector<std::pair<Way, MessageAnswer>> answers;
};

// The callback fills this while the box is still up, and the test reads it only after ShowMessage
// returns. The icon and modal fields start at values that fail the checks if the callback never
// ran.
struct Seen {
    QString caption;
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QStringList buttons;
    QString defaultButton;
    bool modal = false;
};

// CloseCommand calls close() rather than sending a key, so no button is pressed. The answer then
// depends on how ShowMessage treats a box closed without a button, which is None in the cases
// below.
void act(QWidget* box, Way way)
{
    switch (way) {
    case Way::Enter:
        QTest::keyClick(box, Qt::Key_Return);
        break;
    case Way::Esc:
        QTest::keyClick(box, Qt::Key_Escape);
        break;
    case Way::CloseCommand:
        box->close();
        break;
    case Way::LetterY:
        QTest::keyClick(box, Qt::Key_Y);
        break;
    case Way::LetterN:
        QTest::keyClick(box, Qt::Key_N);
        break;
    }
}

// WhenModalShows has to be armed before ShowMessage is called. ShowMessage runs the box's modal
// loop and returns only once the box closes, and the callback's timer fires inside that loop. If
// the widget is not a QMessageBox, it is left alone.
MessageAnswer showAndAnswer(const platform::MessageRequest& request, Way way, Seen& seen)
{
    WhenModalShows([&seen, way](QWidget* widget) {
        auto* box = qobject_cast<QMessageBox*>(widget);
        if (box == nullptr)
            return;
        seen.caption = box->windowTitle();
        seen.text = box->text();
        seen.icon = box->icon();
        seen.modal = box->isModal();
        // The button texts are collected in box->buttons() order and compared with
        // BoxCase::buttons as one list, so their order matters.
        for (QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        if (box->defaultButton() != nullptr)
            seen.defaultButton = box->defaultButton()->text();
        // The box is closed only at the end, so that every field is read while the box is still
        // shown.
        act(box, way);
    });
    return platform::ShowMessage(request);
}

class MessageBoxTest : public ::testing::TestWithParam<BoxCase> { };

} // namespace

TEST_P(MessageBoxTest, LooksAndAnswersAsItsKindSays)
{
    const BoxCase& box = GetParam();
    // Each way shows a fresh box and fills a fresh Seen, so nothing from one way carries into the
    // next.
    for (const auto& [way, expected] : box.answers) {
        SCOPED_TRACE(static_cast<int>(way));
        Seen seen;
        // The text carries CRLF breaks, and the box must show them as LF: "一行目\r\n\r\n三行目" must
        // appear as "一行目\n\n三行目".
        const MessageAnswer answer
            = showAndAnswer({ box.kind, "遊べる セーバー  ルメロ ３２", "一行目\r\n\r\n三行目" }, way, seen);
        EXPECT_EQ(answer, expected);
        // Warning and Information expect the fixed caption from their table entry, not the
        // request's string. Plain and Error expect that request string back.
        EXPECT_EQ(seen.caption, QString::fromUtf8(box.caption));
        EXPECT_EQ(seen.text, QStringLiteral("一行目\n\n三行目"));
        EXPECT_EQ(seen.icon, box.icon);
        EXPECT_EQ(seen.buttons, box.buttons);
        // The first listed button must be the default one, which is why Enter answers Yes on a
        // Warning and Ok on Plain and Error.
        EXPECT_EQ(seen.defaultButton, box.buttons.first());
        EXPECT_TRUE(seen.modal);
    }
}

// Esc answers No on a Warning, but Ok on Plain and Error, where OK is the only button.
// CloseCommand is tried only on Warning and Information, and answers None on both.
INSTANTIATE_TEST_SUITE_P(Kinds, MessageBoxTest,
    ::testing::Values(
        BoxCase { "Warning", MessageKind::Warning, "警告", QMessageBox::Warning, { "はい(&Y)", "いいえ(&N)" },
            { { Way::Enter, MessageAnswer::Yes }, { Way::Esc, MessageAnswer::No },
                { Way::CloseCommand, MessageAnswer::None }, { Way::LetterY, MessageAnswer::Yes },
                { Way::LetterN, MessageAnswer::No } } },
        BoxCase { "Information", MessageKind::Information, "情報", QMessageBox::Information, { "はい(&Y)" },
            { { Way::Enter, MessageAnswer::Yes }, { Way::LetterY, MessageAnswer::Yes },
                { Way::CloseCommand, MessageAnswer::None } } },
        BoxCase { "Plain", MessageKind::Plain, "遊べる セーバー  ルメロ ３２", QMessageBox::NoIcon, { "OK" },
            { { Way::Enter, MessageAnswer::Ok }, { Way::Esc, MessageAnswer::Ok } } },
        BoxCase { "Error", MessageKind::Error, "遊べる セーバー  ルメロ ３２", QMessageBox::Critical, { "OK" },
            { { Way::Enter, MessageAnswer::Ok }, { Way::Esc, MessageAnswer::Ok } } }),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MessageBoxSeam, ResponderAnswersInsteadOfTheBox)
{
    // This is declared outside the block, so the recorded requests outlive the responder that
    // captures them by reference. The block ends the responder's scope before the checks run.
    std::vector<platform::MessageRequest> seen;
    {
        platform::ScopedMessageResponder responder([&seen](const platform::MessageRequest& request) {
            seen.push_back(request);
            return MessageAnswer::No;
        });
        EXPECT_EQ(platform::ShowWarning("w"), MessageAnswer::No);
        platform::ShowErrorBox("title", "boom.");
    }
    ASSERT_EQ(seen.size(), 2u);
    // ShowWarning was given only text, so the Warning kind supplies its fixed caption.
    // ShowErrorBox passes its caption and text through unchanged.
    EXPECT_EQ(seen[0].caption, "警告");
    EXPECT_EQ(seen[1].kind, MessageKind::Error);
    EXPECT_EQ(seen[1].caption, "title");
    EXPECT_EQ(seen[1].text, "boom.");
}

namespace {

// The cursor counts as hidden only when an override cursor exists and its shape is BlankCursor;
// with no override it counts as shown.
bool cursorHidden()
{
    const QCursor* cursor = QGuiApplication::overrideCursor();
    return cursor != nullptr && cursor->shape() == Qt::BlankCursor;
}

} // namespace

// The saver hides the cursor; a box that it shows (the error box of a failed
// start, say) must still be answerable with the pointer.
TEST(MessageBoxCursor, ShowsWhileABoxIsUpAndKeepsItsStateAfterwards)
{
    for (const bool hiddenBefore : { true, false }) {
        SCOPED_TRACE(hiddenBefore ? "hidden before" : "shown before");
        if (hiddenBefore)
            platform::ShowCursor(false);
        ASSERT_EQ(cursorHidden(), hiddenBefore);
        // This stays empty if the callback never ran, and the check below tells that apart from a
        // false reading.
        std::optional<bool> hiddenDuring;
        WhenModalShows([&hiddenDuring](QWidget* box) {
            hiddenDuring = cursorHidden();
            QTest::keyClick(box, Qt::Key_Return);
        });
        platform::ShowErrorBox("遊べる セーバー  ルメロ ３２", "boom.");
        EXPECT_EQ(hiddenDuring, std::optional<bool>(false));
        // Once the box closes, the state from before it returns: hidden in the first pass, shown
        // in the second. The lines after this restore the shown state for the next pass.
        EXPECT_EQ(cursorHidden(), hiddenBefore);
        if (hiddenBefore)
            platform::ShowCursor(true);
        EXPECT_FALSE(cursorHidden());
    }
}
