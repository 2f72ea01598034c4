// The pointer over a Win32 message box: shown while the box is up even when
// the saver hid it, and the display count as it was afterwards.

#include "platform/ui/cursor.h"
#include "platform/ui/message_box.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <optional>

namespace {

std::optional<int> countDuringBox;

// The display count without changing it: ShowCursor returns the new count.
int cursorCount()
{
    int raised = ::ShowCursor(TRUE);
    ::ShowCursor(FALSE);
    return raised - 1;
}

// Runs inside the box's own message loop: reads the count, then presses OK.
void CALLBACK answerBox(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = ::GetActiveWindow();
    if (box == nullptr)
        return;
    ::KillTimer(nullptr, timer);
    countDuringBox = cursorCount();
    ::PostMessageW(box, WM_COMMAND, IDOK, 0);
}

} // namespace

TEST(MessageBoxPointerTest, ShowsWhileABoxIsUpAndKeepsTheCountAfterwards)
{
    for (const bool hiddenBefore : { true, false }) {
        SCOPED_TRACE(hiddenBefore ? "hidden before" : "shown before");
        const int before = hiddenBefore ? platform::ShowCursor(false) : cursorCount();
        countDuringBox.reset();
        ::SetTimer(nullptr, 0, 100, answerBox);
        platform::ShowErrorBox("遊べる セーバー  ルメロ ３２", "boom.");
        ASSERT_TRUE(countDuringBox.has_value());
        EXPECT_GE(*countDuringBox, 0);
        EXPECT_EQ(cursorCount(), before);
        if (hiddenBefore)
            platform::ShowCursor(true);
    }
}
