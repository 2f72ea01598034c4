// The dialog's form: every control where the layout puts it, its texts in a
// font that has their glyphs, the tab order, hints and pictures.

#include "dialog/qt/Delsvset.h"
#include "dialog/qt/radio_group.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRawFont>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

namespace {

// One control's expected object name, the object name of its direct parent, its geometry in that
// parent's coordinates, and its text. A zero width means only the top-left corner is checked. A
// null text means the text is not checked, while "" requires it to be empty.
struct Placement {
    const char* name;
    const char* parent;
    QRect geometry; // labels: only the position is fixed, they size to their text
    const char* text;
};

// Each entry is looked up by name anywhere below the dialog, so the order of entries does not
// matter. The names must be unique for findChild to pick the intended widget.
const Placement Placements[] = {
    { "GroupBox1", "SpotSet", { 9, 9, 256, 104 }, " 1. Spot （スピードとサイズの指定）" },
    { "Label1", "GroupBox1", { 64, 18, 0, 0 }, "Fast" },
    { "Label2", "GroupBox1", { 219, 18, 0, 0 }, "Slow" },
    { "Label5", "GroupBox1", { 10, 35, 0, 0 }, "Speed" },
    { "SpeedSet", "GroupBox1", { 64, 35, 177, 13 }, nullptr },
    { "Label3", "GroupBox1", { 64, 55, 0, 0 }, "Small" },
    { "Label4", "GroupBox1", { 213, 55, 0, 0 }, "Large" },
    { "Label6", "GroupBox1", { 10, 65, 0, 0 }, "Size" },
    { "SizeSet", "GroupBox1", { 64, 73, 177, 16 }, nullptr },
    { "Label8", "SpotSet", { 280, 16, 0, 0 }, "遊べるセーバー・ルメロ３２" },
    { "Label9", "SpotSet", { 328, 32, 0, 0 }, "Version 1.10" },
    { "OkButton", "SpotSet", { 337, 66, 100, 25 }, "OK" },
    { "BitBtn1", "SpotSet", { 337, 113, 100, 25 }, "Cancel" },
    { "RadioGroupCh", "SpotSet", { 8, 120, 257, 49 }, " 2. Action （接触時の動作指定）" },
    { "RadioGroup1", "SpotSet", { 8, 175, 457, 80 },
        " 3. Image Mode （カラフル ， 特定のビットマップファイル ， スクリーン  の選択）" },
    { "Panel1", "SpotSet", { 72, 204, 385, 30 }, nullptr },
    { "BmpSelectButton", "Panel1", { 13, 2, 25, 25 }, nullptr },
    { "BMPLabel", "Panel1", { 48, 8, 0, 0 }, nullptr },
    { "RadioGroup2", "SpotSet", { 8, 256, 457, 73 }, " 4. Wav（音の指定）" },
    { "Panel2", "SpotSet", { 64, 275, 393, 41 }, nullptr },
    { "WavSelectButton", "Panel2", { 20, 8, 25, 25 }, nullptr },
    { "WaveLabel", "Panel2", { 56, 14, 0, 0 }, nullptr },
    { "GroupBox3", "SpotSet", { 8, 330, 457, 120 }, " 5. Control （普通のモード と 遊びモードの指定）" },
    { "RadioGroup3", "GroupBox3", { 16, 16, 425, 41 }, "" },
    { "GroupBox2", "GroupBox3", { 16, 65, 425, 43 }, "Stop on （セーバー解除動作）" },
    { "CheckKey", "GroupBox2", { 10, 19, 87, 19 }, "Key Input" },
    { "CheckMouseMove", "GroupBox2", { 146, 20, 103, 19 }, "Mouse Move" },
    { "CheckMouseClick", "GroupBox2", { 282, 21, 111, 19 }, "Mouse Click" },
    { "Label7", "SpotSet", { 60, 458, 0, 0 }, nullptr },
};

// The first matching type wins: a QLabel's text, then any QAbstractButton's text (push, tool,
// radio and check buttons), then a QGroupBox's title. Scroll bars, panels and every other widget
// give an empty string, which the glyph test skips.
QString textOf(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget))
        return box->title();
    return {};
}

class SpotSetFormTest : public ::testing::Test {
protected:
    // Each test gets a new empty folder, so the dialog starts with no settings file. The folder is
    // declared before the dialog so that it exists when the dialog's initializer asks for a path
    // inside it.
    QTemporaryDir folder;
    TSpotSet dialog { folder.filePath(QStringLiteral("lumero32.INI")).toStdString() };
};

} // namespace

TEST_F(SpotSetFormTest, FormHasItsCaptionSizeAndIcon)
{
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Lumero32 Screen Saver for Windows95  Settings"));
    // The size is fixed at 471 x 476, and the minimize/maximize hint must be set.
    EXPECT_EQ(dialog.size(), QSize(471, 476));
    EXPECT_TRUE(dialog.windowFlags() & Qt::WindowMinMaxButtonsHint);
    EXPECT_TRUE(dialog.windowIcon().availableSizes().contains(QSize(32, 32)));
}

TEST_F(SpotSetFormTest, EveryControlSitsWhereTheLayoutPutsIt)
{
    for (const Placement& placement : Placements) {
        SCOPED_TRACE(placement.name);
        const auto* widget = dialog.findChild<QWidget*>(QString::fromLatin1(placement.name));
        ASSERT_NE(widget, nullptr);
        EXPECT_EQ(widget->parentWidget()->objectName(), QString::fromLatin1(placement.parent));
        // Labels size themselves to their text, so for them only the position is compared. For
        // example, Label1 must sit at (64, 18) whatever its width.
        if (placement.geometry.width() == 0) {
            EXPECT_EQ(widget->pos(), placement.geometry.topLeft());
        } else {
            EXPECT_EQ(widget->geometry(), placement.geometry);
        }
        if (placement.text != nullptr) {
            EXPECT_EQ(textOf(widget), QString::fromUtf8(placement.text));
        }
    }
}

// No text may come out as empty boxes: the face each control draws with must
// hold every character of its text.
TEST_F(SpotSetFormTest, EveryTextHasItsGlyphsInItsFont)
{
    // This checks every descendant with text, including widgets the dialog creates without names.
    for (const QWidget* widget : dialog.findChildren<QWidget*>()) {
        const QString text = textOf(widget);
        if (text.isEmpty())
            continue;
        SCOPED_TRACE(widget->objectName().toStdString() + " in " + QFontInfo(widget->font()).family().toStdString());
        // The raw font is the face actually resolved for the widget's font. An invalid face stops
        // this widget's checks, since no character could be tested.
        const QRawFont face = QRawFont::fromFont(widget->font());
        ASSERT_TRUE(face.isValid());
        for (const QChar character : text) {
            // '&' is only a mnemonic marker and is not drawn, and spaces of any kind have no glyph
            // to miss.
            if (character == QLatin1Char('&') || character.isSpace())
                continue;
            EXPECT_TRUE(face.supportsCharacter(character)) << QString(character).toStdString();
        }
    }
}

TEST_F(SpotSetFormTest, TabVisitsTheControlsInLayoutOrder)
{
    // The dialog must be shown and active for focus and Tab to work.
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    QStringList visited;
    // The focus is recorded before each Tab, so the first name is the initial focus, SpeedSet.
    // Eleven presses end on the twelfth stop, RadioGroup3. BmpSelectButton is not visited because
    // Panel1 is hidden under the default image mode. Each radio group counts as one stop, because
    // Tab enters a group on one of its buttons.
    for (int i = 0; i < 11; ++i) {
        const QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // Radio buttons have no names of their own; their group stands for them.
        visited << (focus->objectName().isEmpty() ? focus->parentWidget()->objectName() : focus->objectName());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    }
    EXPECT_EQ(visited,
        (QStringList { "SpeedSet", "SizeSet", "OkButton", "BitBtn1", "RadioGroupCh", "RadioGroup1", "RadioGroup2",
            "WavSelectButton", "CheckKey", "CheckMouseMove", "CheckMouseClick" }));
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), "RadioGroup3");
    dialog.close();
}

TEST_F(SpotSetFormTest, SpeedButtonsCarryHintsAndGreyedPictures)
{
    EXPECT_EQ(dialog.BmpSelectButton->toolTip(), QStringLiteral("拡張子が ＢＭＰのファイルを選択して下さい"));
    EXPECT_EQ(dialog.WavSelectButton->toolTip(), QStringLiteral("拡張子が Ｗａｖのファイルを選択して下さい"));
    // Each button's icon needs a Disabled pixmap that differs from the Normal one, so a disabled
    // button draws a greyed picture rather than the same one.
    const QAbstractButton* buttons[]
        = { dialog.OkButton, dialog.BitBtn1, dialog.BmpSelectButton, dialog.WavSelectButton };
    for (const QAbstractButton* button : buttons) {
        SCOPED_TRACE(button->objectName().toStdString());
        const QSize size = button->iconSize();
        const QImage normal = button->icon().pixmap(size, QIcon::Normal).toImage();
        const QImage disabled = button->icon().pixmap(size, QIcon::Disabled).toImage();
        EXPECT_FALSE(normal.isNull());
        EXPECT_NE(normal, disabled);
    }
    EXPECT_EQ(dialog.OkButton->iconSize(), QSize(18, 18));
    EXPECT_EQ(dialog.BmpSelectButton->iconSize(), QSize(16, 16));
}

// A keyboard user sees which bar the keys will move.
TEST_F(SpotSetFormTest, FocusedScrollBarShowsAFocusMark)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    for (QScrollBar* bar : { dialog.SpeedSet, dialog.SizeSet }) {
        SCOPED_TRACE(bar->objectName().toStdString());
        // The focus is moved to OK first, so the bar's first image is its unfocused look. The
        // later images must differ while the bar has focus and match again once it loses focus.
        dialog.OkButton->setFocus();
        const QImage plain = bar->grab().toImage();
        bar->setFocus();
        ASSERT_TRUE(bar->hasFocus());
        EXPECT_NE(bar->grab().toImage(), plain);
        dialog.OkButton->setFocus();
        EXPECT_EQ(bar->grab().toImage(), plain);
    }
    dialog.close();
}

// The rows of the group's frame: the first and the last row that the frame
// fills across its whole width (the window's own colour lies outside it).
std::pair<int, int> frameRows(const QImage& frame)
{
    // The window colour is sampled at the top row, one pixel in from the right edge, where the
    // caption and frame lines do not reach. A row counts as filled when every pixel from x = 4 to
    // width - 5 differs from it. An image with no such row gives {-1, -1}.
    const QRgb outside = frame.pixel(frame.width() - 2, 0);
    std::vector<int> rows;
    for (int y = 0; y < frame.height(); ++y) {
        bool filled = true;
        for (int x = 4; x < frame.width() - 4 && filled; ++x)
            filled = frame.pixel(x, y) != outside;
        if (filled)
            rows.push_back(y);
    }
    return rows.empty() ? std::pair { -1, -1 } : std::pair { rows.front(), rows.back() };
}

// The first and the last row where the items draw anything.
std::pair<int, int> inkRows(const QImage& frame, const QImage& withItems)
{
    // The two grabs are of the same widget, so they are the same size and can be compared pixel by
    // pixel. A row counts as inked at its first differing pixel. If the images are identical, the
    // result stays {-1, -1}.
    int first = -1;
    int last = -1;
    for (int y = 0; y < frame.height(); ++y)
        for (int x = 0; x < frame.width(); ++x)
            if (frame.pixel(x, y) != withItems.pixel(x, y)) {
                first = first < 0 ? y : first;
                last = y;
                break;
            }
    return { first, last };
}

// Every radio group's items keep at least one clear row from the frame's
// top line (below the caption) and from its bottom line.
TEST_F(SpotSetFormTest, RadioItemsKeepClearOfTheGroupFrame)
{
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    for (RadioGroup* group : { dialog.RadioGroupCh, dialog.RadioGroup1, dialog.RadioGroup2, dialog.RadioGroup3 }) {
        SCOPED_TRACE(group->objectName().toStdString());
        // The items are hidden for the first grab and shown again for the second, so any pixel
        // that differs between the two was drawn by an item.
        for (int i = 0; i < group->count(); ++i)
            group->item(i)->hide();
        const QImage frame = group->grab().toImage();
        for (int i = 0; i < group->count(); ++i)
            group->item(i)->show();
        const QImage withItems = group->grab().toImage();

        const auto [frameTop, frameBottom] = frameRows(frame);
        const auto [inkTop, inkBottom] = inkRows(frame, withItems);
        ASSERT_GE(frameTop, 0);
        ASSERT_GE(inkTop, 0);
        // At least one clear row is required: with the frame's top line at row 7, the items may
        // start no higher than row 9.
        EXPECT_GE(inkTop, frameTop + 2);
        EXPECT_LE(inkBottom, frameBottom - 2);
    }
    dialog.close();
}
