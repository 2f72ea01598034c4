// The settings dialog's reads, visibility rules, writes and closing.

#include "dialog/qt/Delsvset.h"
#include "dialog/qt/path_label.h"
#include "dialog/qt/radio_group.h"
#include "dialog_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTest>
#include <QToolButton>
#include <filesystem>
#include <functional>

using platform::MessageAnswer;
using platform::MessageKind;
using Keys = std::vector<std::pair<std::string, std::string>>;

namespace {

// These texts keep their CRLF pairs, because the recorded requests are compared with them byte for
// byte.
const char* const PlayText = "遊びモードでご利用の場合、\r\n\r\nスクリーンセーバーを解除するには、\r\n\r\n"
                             "キーボードの任意のキーを押下するか、\r\n\r\nマウスをクリックして下さい。";
const char* const AltF4Text = "この設定でご利用の場合、\r\n\r\nスクリーンセーバーを解除するには、\r\n\r\n"
                              "「Ａｌｔキー」 と 「Ｆ４キー」 を同時に押下して下さい。";
const char* const WarningText = "BMPファイルが指定されていません。!!\r\n\r\nこのままでは、真っ白なボールとなります。"
                                "\r\n\r\nもう一度指定し直しますか？";

// A click on the radio button's mark, where the button takes it.
void clickItem(QRadioButton* item) { QTest::mouseClick(item, Qt::LeftButton, {}, QPoint(8, item->height() / 2)); }

// This puts the section header first; callers pass key lines that each end in CRLF.
std::string iniWith(const std::string& lines) { return "[Lumero32]\r\n" + lines; }

} // namespace

TEST_F(SpotSetTest, NoFileShowsDefaultsAndTheirVisibility)
{
    // No settings file exists yet, so every control shows its default.
    auto dialog = openDialog();
    EXPECT_EQ(dialog->SpeedSet->value(), 20);
    EXPECT_EQ(dialog->SizeSet->value(), 100);
    EXPECT_EQ(dialog->RadioGroupCh->itemIndex(), 0);
    EXPECT_EQ(dialog->BMPLabel->text(), "");
    // Image mode defaults to item 2. Panel1 appears only for item 1, so it starts hidden, as
    // checked below.
    EXPECT_EQ(dialog->RadioGroup1->itemIndex(), 2);
    EXPECT_EQ(dialog->WaveLabel->text(), "Tada.wav");
    EXPECT_EQ(dialog->RadioGroup2->itemIndex(), 0);
    EXPECT_EQ(dialog->RadioGroup3->itemIndex(), 0);
    EXPECT_TRUE(dialog->CheckKey->isChecked());
    EXPECT_TRUE(dialog->CheckMouseMove->isChecked());
    EXPECT_TRUE(dialog->CheckMouseClick->isChecked());
    // Showing the dialog activates it, and activation applies the three rules.
    EXPECT_FALSE(dialog->Panel1->isVisible());
    EXPECT_TRUE(dialog->Panel2->isVisible());
    EXPECT_TRUE(dialog->WaveLabel->isVisible());
    EXPECT_TRUE(dialog->GroupBox2->isVisible());
    // The fixture returns no value when the file is absent, which shows that opening the dialog
    // did not create it.
    EXPECT_FALSE(readIni().has_value()) << "reading must not create the file";
}

TEST_F(SpotSetTest, OkFromNoFileWritesAllKeysInWriteOrder)
{
    auto dialog = openDialog();
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    // OK writes all eleven keys in this exact order, even when no file existed before.
    EXPECT_EQ(iniKeys(),
        (Keys { { "Speed", "20" }, { "Size", "100" }, { "StopOnKey", "1" }, { "StopOnMouseMove", "1" },
            { "StopOnMouseClick", "1" }, { "Action", "0" }, { "RGBorBmp", "2" }, { "BackBmpFile", "" },
            { "WaveFile", "Tada.wav" }, { "WaveYesorNo", "0" }, { "Control", "0" } }));
    // rfind at position 0 checks that the file starts with the section header.
    EXPECT_EQ(readIni().value().rfind("[Lumero32]", 0), 0u);
    // Nothing warns or informs here: the image mode is not item 1, and all three stop boxes are
    // checked.
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(closed(*dialog));
}

// A line to write into the file, the key to read back after OK, and the text expected to be
// stored.
struct RangeCase {
    const char* name;
    const char* line;
    const char* key;
    const char* written;
};

class SpotSetRangeTest : public SpotSetTest, public ::testing::WithParamInterface<RangeCase> { };

TEST_P(SpotSetRangeTest, OutOfRangeValueIsShownAndStoredCorrected)
{
    writeIni(iniWith(std::string(GetParam().line) + "\r\n"));
    auto dialog = openDialog();
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    EXPECT_EQ(iniValue(GetParam().key), GetParam().written);
}

// Speed is clamped to 0..40 (99 becomes 40, -5 becomes 0) and hex is accepted (0x1E becomes 30).
// Size is clamped to 20..180 from the int extremes. A radio index below -1 becomes -1 (no item),
// and one past the end becomes the last index: 5 becomes 1 for Action, 7 becomes 2 for image mode.
// Any nonzero stop flag is stored as 1. An empty WaveFile stays empty rather than taking the
// default.
INSTANTIATE_TEST_SUITE_P(Values, SpotSetRangeTest,
    ::testing::Values(RangeCase { "SpeedAbove", "Speed=99", "Speed", "40" },
        RangeCase { "SpeedBelow", "Speed=-5", "Speed", "0" }, RangeCase { "SpeedHex", "Speed=0x1E", "Speed", "30" },
        RangeCase { "SizeLowest", "Size=-2147483648", "Size", "20" },
        RangeCase { "SizeHighest", "Size=2147483647", "Size", "180" },
        RangeCase { "ActionFarBelow", "Action=-7", "Action", "-1" },
        RangeCase { "ActionBeyondLast", "Action=5", "Action", "1" },
        RangeCase { "ImageModeBeyondLast", "RGBorBmp=7", "RGBorBmp", "2" },
        RangeCase { "ImageModeBelow", "RGBorBmp=-3", "RGBorBmp", "-1" },
        RangeCase { "SoundNone", "WaveYesorNo=-1", "WaveYesorNo", "-1" },
        RangeCase { "ControlBeyondLast", "Control=9", "Control", "1" },
        RangeCase { "StopKeyTwo", "StopOnKey=2", "StopOnKey", "1" },
        RangeCase { "StopKeyHexZero", "StopOnKey=0x0", "StopOnKey", "0" },
        RangeCase { "WaveFileEmpty", "WaveFile=", "WaveFile", "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpotSetTest, NoSelectedItemHidesDependentParts)
{
    // -1 selects nothing in the three groups, and each group's dependent part must then be hidden.
    writeIni(iniWith("RGBorBmp=-3\r\nWaveYesorNo=-1\r\nControl=-1\r\n"));
    auto dialog = openDialog();
    EXPECT_EQ(dialog->RadioGroup1->itemIndex(), -1);
    EXPECT_FALSE(dialog->Panel1->isVisible());
    EXPECT_FALSE(dialog->Panel2->isVisible());
    EXPECT_FALSE(dialog->GroupBox2->isVisible());
}

TEST_F(SpotSetTest, SelectingItemsShowsAndHidesTheirParts)
{
    writeIni(iniWith("RGBorBmp=1\r\nBackBmpFile=/pics/a.bmp\r\n"));
    auto dialog = openDialog();
    EXPECT_TRUE(dialog->Panel1->isVisible());
    EXPECT_TRUE(dialog->BMPLabel->isVisible());

    // Panel1 follows image item 1: item 0 hides it, and item 1 shows it again with the path read
    // from the file.
    clickItem(dialog->RadioGroup1->item(0));
    EXPECT_FALSE(dialog->Panel1->isVisible());
    clickItem(dialog->RadioGroup1->item(1));
    EXPECT_TRUE(dialog->Panel1->isVisible());
    EXPECT_TRUE(dialog->BMPLabel->isVisible());
    EXPECT_EQ(dialog->BMPLabel->text(), "/pics/a.bmp");

    // Panel2 is shown for sound item 0 and hidden for item 1. GroupBox2 is shown for control item
    // 0 and hidden for item 1.
    clickItem(dialog->RadioGroup2->item(1));
    EXPECT_FALSE(dialog->Panel2->isVisible());
    clickItem(dialog->RadioGroup3->item(1));
    EXPECT_FALSE(dialog->GroupBox2->isVisible());
    clickItem(dialog->RadioGroup3->item(0));
    EXPECT_TRUE(dialog->GroupBox2->isVisible());
    // The arrow keys select too.
    dialog->RadioGroup3->item(0)->setFocus();
    // Right on a focused radio item moves the selection to the next item, and that change runs the
    // same visibility rule as a click.
    QTest::keyClick(dialog->RadioGroup3->item(0), Qt::Key_Right);
    EXPECT_EQ(dialog->RadioGroup3->itemIndex(), 1);
    EXPECT_FALSE(dialog->GroupBox2->isVisible());

    // Hidden parts are stored all the same.
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    // The Wav settings are written even while Panel2 is hidden: the default file name together
    // with the selected item 1.
    EXPECT_EQ(iniValue("WaveFile"), "Tada.wav");
    EXPECT_EQ(iniValue("WaveYesorNo"), "1");
}

TEST_F(SpotSetTest, BmpModeWithEmptyPathShowsButtonWithoutPath)
{
    writeIni(iniWith("RGBorBmp=1\r\n"));
    auto dialog = openDialog();
    EXPECT_TRUE(dialog->Panel1->isVisible());
    EXPECT_TRUE(dialog->BmpSelectButton->isVisible());
    // With BMP mode selected the panel and its button show, but the label shows only when there is
    // a path to display.
    EXPECT_FALSE(dialog->BMPLabel->isVisible());
}

// One answer to the missing-bitmap warning. pick is what the picker returns, nullopt meaning
// cancelled. pickerOpens says whether the picker should open, and storedPath is the BackBmpFile
// written afterwards.
struct WarningCase {
    const char* name;
    MessageAnswer answer;
    std::optional<std::string> pick; // what the picker returns, if it opens
    bool pickerOpens;
    const char* storedPath;
};

class SpotSetWarningTest : public SpotSetTest, public ::testing::WithParamInterface<WarningCase> { };

TEST_P(SpotSetWarningTest, MissingBitmapWarnsThenStores)
{
    writeIni(iniWith("RGBorBmp=1\r\nBackBmpFile=\r\n"));
    auto dialog = openDialog();
    // The answer and the pick are queued before OK is clicked, because the warning and the picker
    // both appear while the click is being handled.
    answers = { GetParam().answer };
    picks = { GetParam().pick };
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);

    ASSERT_GE(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, MessageKind::Warning);
    EXPECT_EQ(messages[0].text, WarningText);
    // Only a Yes opens the picker. With No or a closed box, the empty path is written as it is.
    EXPECT_EQ(pickers.size(), GetParam().pickerOpens ? 1u : 0u);
    // Whatever the answer, all eleven keys are written and the dialog closes, so the warning never
    // stops OK. Even Yes followed by a cancelled picker stores "".
    EXPECT_EQ(iniKeys().size(), 11u);
    EXPECT_EQ(iniValue("RGBorBmp"), "1");
    EXPECT_EQ(iniValue("BackBmpFile"), GetParam().storedPath);
    EXPECT_TRUE(closed(*dialog));
}

INSTANTIATE_TEST_SUITE_P(Answers, SpotSetWarningTest,
    ::testing::Values(
        WarningCase { "YesAndChosen", MessageAnswer::Yes, "/home/u/photo.bmp", true, "/home/u/photo.bmp" },
        WarningCase { "YesThenCancelled", MessageAnswer::Yes, std::nullopt, true, "" },
        WarningCase { "No", MessageAnswer::No, std::nullopt, false, "" },
        WarningCase { "ClosedByCloseBox", MessageAnswer::None, std::nullopt, false, "" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpotSetTest, BmpModeWithPathDoesNotWarnEvenIfFileIsMissing)
{
    // The warning checks only whether the path text is empty; a path to a file that does not exist
    // passes.
    writeIni(iniWith("RGBorBmp=1\r\nBackBmpFile=/nowhere/gone.bmp\r\n"));
    auto dialog = openDialog();
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    EXPECT_TRUE(messages.empty());
    EXPECT_TRUE(closed(*dialog));
}

struct InformationCase {
    const char* name;
    const char* settings;
    const char* expected; // nullptr: no box
};

class SpotSetInformationTest : public SpotSetTest, public ::testing::WithParamInterface<InformationCase> { };

TEST_P(SpotSetInformationTest, OkTellsHowTheSaverWillEnd)
{
    writeIni(iniWith(GetParam().settings));
    auto dialog = openDialog();
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    // A null expected text means OK shows no box at all.
    if (GetParam().expected == nullptr) {
        EXPECT_TRUE(messages.empty());
    } else {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, MessageKind::Information);
        EXPECT_EQ(messages[0].caption, "情報");
        EXPECT_EQ(messages[0].text, GetParam().expected);
    }
    // The box is checked only after the file holds all eleven keys, so it comes after the writes.
    EXPECT_EQ(iniKeys().size(), 11u) << "the box follows the writes";
    EXPECT_TRUE(closed(*dialog));
}

// Play mode (Control=1) shows the play text whatever the stop boxes say. Normal mode, or no
// control item at all, shows the Alt+F4 text only when all three stop boxes are cleared.
// NormalWithOneBox leaves StopOnMouseClick at its default 1, so no box appears.
INSTANTIATE_TEST_SUITE_P(Modes, SpotSetInformationTest,
    ::testing::Values(InformationCase { "PlayWithBoxes", "Control=1\r\n", PlayText },
        InformationCase {
            "PlayWithoutBoxes", "Control=1\r\nStopOnKey=0\r\nStopOnMouseMove=0\r\nStopOnMouseClick=0\r\n", PlayText },
        InformationCase { "NormalWithoutBoxes",
            "Control=0\r\nStopOnKey=0\r\nStopOnMouseMove=0\r\nStopOnMouseClick=0\r\n", AltF4Text },
        InformationCase { "NoneSelectedWithoutBoxes",
            "Control=-1\r\nStopOnKey=0\r\nStopOnMouseMove=0\r\nStopOnMouseClick=0\r\n", AltF4Text },
        InformationCase { "NormalWithOneBox", "StopOnKey=0\r\nStopOnMouseMove=0\r\n", nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpotSetTest, PlayModeHidesStopBoxesAndStoresThemAsTheyAre)
{
    auto dialog = openDialog();
    // Mouse Move is cleared before switching to Play, so the hidden group still writes that
    // change.
    dialog->CheckMouseMove->setChecked(false);
    clickItem(dialog->RadioGroup3->item(1));
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    EXPECT_FALSE(dialog->GroupBox2->isVisible());
    EXPECT_EQ(iniValue("StopOnKey"), "1");
    EXPECT_EQ(iniValue("StopOnMouseMove"), "0");
    EXPECT_EQ(iniValue("StopOnMouseClick"), "1");
    EXPECT_EQ(iniValue("Control"), "1");
}

TEST_F(SpotSetTest, EveryWayOfCancellingLeavesTheFileAsItWas)
{
    // The file holds out-of-range values and a comment line. Cancelling must leave even these
    // exactly as they were, which only holds if nothing is rewritten.
    const std::string original = iniWith("Speed=99\r\nAction=-7\r\n; a comment\r\nWaveFile=x.wav\r\n");
    const std::vector<std::pair<const char*, std::function<void(TSpotSet&)>>> ways {
        { "Cancel button", [](TSpotSet& d) { QTest::mouseClick(d.BitBtn1, Qt::LeftButton); } },
        { "Esc", [](TSpotSet& d) { QTest::keyClick(&d, Qt::Key_Escape); } },
        { "Enter on Cancel",
            [](TSpotSet& d) {
                // Return on the focused Cancel button presses Cancel, not OK.
                d.BitBtn1->setFocus();
                QTest::keyClick(d.BitBtn1, Qt::Key_Return);
            } },
        { "close command", [](TSpotSet& d) { d.close(); } },
        { "Alt+F4", [](TSpotSet& d) { QTest::keyClick(&d, Qt::Key_F4, Qt::AltModifier); } },
    };
    for (const auto& [name, cancel] : ways) {
        SCOPED_TRACE(name);
        // The file is rewritten before each way, so each pass starts from the same bytes and the
        // same edits.
        writeIni(original);
        auto dialog = openDialog();
        dialog->SpeedSet->setValue(3);
        clickItem(dialog->RadioGroup3->item(1));
        cancel(*dialog);
        EXPECT_TRUE(closed(*dialog));
        EXPECT_EQ(readIni(), original);
        EXPECT_TRUE(messages.empty());
    }
}

// Enter presses OK wherever the focus is, unless it is on another button,
// and leaves the focused control as it was: some platform themes let check
// boxes, radio items and scroll bars take Enter for themselves.
TEST_F(SpotSetTest, EnterPressesOkUnlessAnotherButtonHasTheFocus)
{
    // Each control that can hold the focus when Enter is pressed. If a control took Enter for
    // itself, it would change a value checked below, for example a check box writing StopOnKey 0.
    const std::vector<std::pair<const char*, std::function<QWidget*(TSpotSet&)>>> places {
        { "Speed bar", [](TSpotSet& d) { return d.SpeedSet; } },
        { "Size bar", [](TSpotSet& d) { return d.SizeSet; } },
        { "Action item", [](TSpotSet& d) { return d.RadioGroupCh->item(0); } },
        { "image mode item", [](TSpotSet& d) { return d.RadioGroup1->item(2); } },
        { "sound item", [](TSpotSet& d) { return d.RadioGroup2->item(0); } },
        { "Key Input box", [](TSpotSet& d) { return d.CheckKey; } },
        { "Mouse Click box", [](TSpotSet& d) { return d.CheckMouseClick; } },
        { "control item", [](TSpotSet& d) { return d.RadioGroup3->item(0); } },
        { "OK", [](TSpotSet& d) { return d.OkButton; } },
    };
    for (const Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
        for (const auto& [name, place] : places) {
            SCOPED_TRACE(std::string(name) + (key == Qt::Key_Enter ? " (keypad Enter)" : ""));
            // The file is removed first, so each pass writes the defaults: Speed 20, stop boxes 1,
            // image mode 2.
            std::filesystem::remove(iniPath());
            auto dialog = openDialog();
            QWidget* focus = place(*dialog);
            focus->setFocus();
            ASSERT_TRUE(focus->hasFocus());
            // The keypad's Enter key arrives with KeypadModifier, so both the main Return key and
            // the keypad key are covered.
            const Qt::KeyboardModifiers modifiers = key == Qt::Key_Enter ? Qt::KeypadModifier : Qt::NoModifier;
            QTest::keyClick(focus, key, modifiers);
            EXPECT_TRUE(closed(*dialog));
            EXPECT_EQ(iniKeys().size(), 11u);
            EXPECT_EQ(iniValue("Speed"), "20");
            EXPECT_EQ(iniValue("StopOnKey"), "1");
            EXPECT_EQ(iniValue("StopOnMouseClick"), "1");
            EXPECT_EQ(iniValue("RGBorBmp"), "2");
        }
    }
}

// Tab reaches each picker right after its group, as the panels stand in the
// tab order; Space or Enter on a picker opens it and OK stays unpressed.
TEST_F(SpotSetTest, TabReachesThePickersAndTheirKeysOpenThem)
{
    // BMP mode makes Panel1 visible, so BmpSelectButton joins the tab order right after its group.
    writeIni(iniWith("RGBorBmp=1\r\nBackBmpFile=/pics/a.bmp\r\n"));
    auto dialog = openDialog();
    dialog->RadioGroup1->item(1)->setFocus();
    QStringList visited;
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        const QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        visited << (focus->objectName().isEmpty() ? focus->parentWidget()->objectName() : focus->objectName());
    }
    // WavSelectButton is reached because the default sound item 0 keeps Panel2 visible.
    EXPECT_EQ(visited, (QStringList { "BmpSelectButton", "RadioGroup2", "WavSelectButton", "CheckKey" }));

    // The picks are used in order: the first goes to the BMP picker and the second to the WAV
    // picker.
    picks = { "/pics/b.bmp", "/snd/b.wav" };
    dialog->BmpSelectButton->setFocus();
    QTest::keyClick(dialog->BmpSelectButton, Qt::Key_Space);
    dialog->WavSelectButton->setFocus();
    // Return on a focused picker button opens that picker and does not press OK.
    QTest::keyClick(dialog->WavSelectButton, Qt::Key_Return);
    ASSERT_EQ(pickers.size(), 2u);
    EXPECT_EQ(pickers[0].filter, "*.BMP|*.BMP");
    EXPECT_EQ(pickers[1].filter, "*.WAV|*.WAV");
    EXPECT_FALSE(closed(*dialog));
    // The fixture answers "(missing)" for an absent key. The file written above has no Speed, so
    // OK was never pressed.
    EXPECT_EQ(iniValue("Speed"), "(missing)") << "OK was not pressed";
    EXPECT_EQ(dialog->BMPLabel->path(), "/pics/b.bmp");
    EXPECT_EQ(dialog->WaveLabel->path(), "/snd/b.wav");
}

TEST_F(SpotSetTest, FailedWriteShowsErrorAndKeepsDialogOpen)
{
    // A folder where the settings file should be cannot be written.
    std::filesystem::create_directory(iniPath());
    auto dialog = openDialog();
    clickItem(dialog->RadioGroup3->item(1));
    dialog->SpeedSet->setValue(7);
    // The settings path is a directory, so the write fails. Play mode was selected, yet the error
    // replaces the information box that would otherwise follow.
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);

    ASSERT_EQ(messages.size(), 1u) << "an error box and no information box";
    EXPECT_EQ(messages[0].kind, MessageKind::Error);
    EXPECT_EQ(messages[0].caption, "遊べる セーバー  ルメロ ３２");
    // The error text is the settings path followed by a fixed suffix.
    EXPECT_EQ(messages[0].text, iniPath() + " に書き込めません.");
    EXPECT_FALSE(closed(*dialog));
    EXPECT_EQ(dialog->SpeedSet->value(), 7);
    EXPECT_EQ(dialog->RadioGroup3->itemIndex(), 1);
    // isHidden checks the explicit hide, which the Play item's click made before OK.
    EXPECT_TRUE(dialog->GroupBox2->isHidden()) << "hidden by the Play selection, not by OK";

    // OK again repeats the whole sequence; Cancel then ends without writing.
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    // A second OK tries the write again and shows a second error. Cancel then closes the dialog,
    // and the directory is still there.
    EXPECT_EQ(messages.size(), 2u);
    QTest::mouseClick(dialog->BitBtn1, Qt::LeftButton);
    EXPECT_TRUE(closed(*dialog));
    EXPECT_TRUE(std::filesystem::is_directory(iniPath()));
}

TEST_F(SpotSetTest, PickersAskWithTheirOwnSettingsAndTakeTheChosenPath)
{
    writeIni(iniWith("RGBorBmp=1\r\nBackBmpFile=\r\nWaveFile=/snd/old.wav\r\n"));
    auto dialog = openDialog();
    // The first pick names a file that does not exist, and it is taken without a check. The
    // nullopt cancels the WAV picker.
    picks = { "/pics/typed-but-missing.bmp", std::nullopt };
    QTest::mouseClick(dialog->BmpSelectButton, Qt::LeftButton);
    QTest::mouseClick(dialog->WavSelectButton, Qt::LeftButton);

    ASSERT_EQ(pickers.size(), 2u);
    // The BMP picker starts from the empty stored path, while the WAV picker starts from the
    // stored WaveFile.
    EXPECT_EQ(pickers[0].fileName, "");
    EXPECT_EQ(pickers[0].filter, "*.BMP|*.BMP");
    EXPECT_EQ(pickers[0].title, "好きな BMP File を選択");
    EXPECT_TRUE(std::filesystem::is_directory(pickers[0].initialDir));
    EXPECT_EQ(pickers[1].fileName, "/snd/old.wav");
    EXPECT_EQ(pickers[1].filter, "*.WAV|*.WAV");
    EXPECT_EQ(pickers[1].title, "好きな WAV File を選択");

    EXPECT_EQ(dialog->BMPLabel->text(), "/pics/typed-but-missing.bmp");
    // The label shows as soon as the picker gives it a path.
    EXPECT_TRUE(dialog->BMPLabel->isVisible());
    EXPECT_EQ(dialog->WaveLabel->text(), "/snd/old.wav") << "a cancelled picker changes nothing";

    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    // A path is now set, so OK gives no missing-bitmap warning.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(iniValue("BackBmpFile"), "/pics/typed-but-missing.bmp");
}

// name is the test's suffix, presses are the keys sent to the focused bar, and stored is the value
// written after OK.
struct ScrollKeyCase {
    const char* name;
    const char* key; // the setting, and the scroll bar that holds it
    std::vector<Qt::Key> presses;
    const char* stored;
};

class SpotSetScrollKeyTest : public SpotSetTest, public ::testing::WithParamInterface<ScrollKeyCase> { };

// Left and Right step like the bar's arrows; the other keys keep the
// toolkit's meaning for a scroll bar.
TEST_P(SpotSetScrollKeyTest, KeysMoveTheFocusedBar)
{
    auto dialog = openDialog();
    QScrollBar* bar = std::string(GetParam().key) == "Speed" ? dialog->SpeedSet : dialog->SizeSet;
    bar->setFocus();
    for (const Qt::Key key : GetParam().presses)
        QTest::keyClick(bar, key);
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    EXPECT_EQ(iniValue(GetParam().key), GetParam().stored);
}

// From Speed 20: each Right adds 1 (23 after three), Left and Up subtract 1, Down adds 1, PageUp
// and PageDown step by 10 (10 and 30), Home gives 0, End gives 40, and a Right at 40 stays at 40.
// From Size 100: Right gives 101, two Lefts give 98, and a Left at Home stays at 20.
INSTANTIATE_TEST_SUITE_P(Keys, SpotSetScrollKeyTest,
    ::testing::Values(
        ScrollKeyCase { "SpeedRightThrice", "Speed", { Qt::Key_Right, Qt::Key_Right, Qt::Key_Right }, "23" },
        ScrollKeyCase { "SpeedLeft", "Speed", { Qt::Key_Left }, "19" },
        ScrollKeyCase { "SpeedRightAtTheEnd", "Speed", { Qt::Key_End, Qt::Key_Right }, "40" },
        ScrollKeyCase { "SpeedUp", "Speed", { Qt::Key_Up }, "19" },
        ScrollKeyCase { "SpeedDown", "Speed", { Qt::Key_Down }, "21" },
        ScrollKeyCase { "SpeedPageUp", "Speed", { Qt::Key_PageUp }, "10" },
        ScrollKeyCase { "SpeedPageDown", "Speed", { Qt::Key_PageDown }, "30" },
        ScrollKeyCase { "SpeedHome", "Speed", { Qt::Key_Home }, "0" },
        ScrollKeyCase { "SpeedEnd", "Speed", { Qt::Key_End }, "40" },
        ScrollKeyCase { "SizeRight", "Size", { Qt::Key_Right }, "101" },
        ScrollKeyCase { "SizeLeftTwice", "Size", { Qt::Key_Left, Qt::Key_Left }, "98" },
        ScrollKeyCase { "SizeLeftAtTheStart", "Size", { Qt::Key_Home, Qt::Key_Left }, "20" }),
    [](const auto& info) { return std::string(info.param.name); });

// A Linux file name need not be UTF-8: the label shows a readable form, and
// the stored bytes go back to the file unchanged unless a picker replaces them.
TEST_F(SpotSetTest, PathsThatAreNotUtf8AreStoredByteForByte)
{
    // The lone \xE9 byte and the \xFF\xFE pair are not valid UTF-8. The label shows U+FFFD in
    // place of \xE9, but the stored bytes must come back unchanged.
    const std::string picture = "/tmp/caf\xE9.bmp";
    const std::string sound = "/snd/\xFF\xFE-\xE3\x81\x82.wav";
    writeIni(iniWith("RGBorBmp=1\r\nBackBmpFile=" + picture + "\r\nWaveFile=" + sound + "\r\n"));
    auto dialog = openDialog();
    EXPECT_EQ(dialog->BMPLabel->text(), QStringLiteral("/tmp/caf\uFFFD.bmp"));
    EXPECT_TRUE(dialog->BMPLabel->isVisible());
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    EXPECT_TRUE(messages.empty()) << "a path is set, so no warning";
    EXPECT_EQ(iniValue("BackBmpFile"), picture);
    EXPECT_EQ(iniValue("WaveFile"), sound);

    // The pickers start from the stored bytes and replace them when a file is chosen.
    auto again = openDialog();
    // Only one pick is queued, so the WAV picker gets none, and the test expects that picker to
    // count as cancelled.
    picks = { "/pics/new.bmp" };
    QTest::mouseClick(again->BmpSelectButton, Qt::LeftButton);
    QTest::mouseClick(again->WavSelectButton, Qt::LeftButton);
    ASSERT_EQ(pickers.size(), 2u);
    // Both pickers are given the stored bytes as they are, not the label's readable form.
    EXPECT_EQ(pickers[0].fileName, picture);
    EXPECT_EQ(pickers[1].fileName, sound);
    QTest::mouseClick(again->OkButton, Qt::LeftButton);
    EXPECT_EQ(iniValue("BackBmpFile"), "/pics/new.bmp");
    EXPECT_EQ(iniValue("WaveFile"), sound) << "a cancelled picker keeps the bytes";
}

// A path too long for its panel is shortened in the middle: the start of the
// folder and the file's name stay in sight, the tooltip holds it whole, and
// OK stores it whole.
TEST_F(SpotSetTest, LongPathIsShortenedInTheMiddleAndStoredWhole)
{
    // These paths are too wide for their panels, so each label must shorten its text.
    const std::string picture = "/home/someone/Pictures/holidays/2026/a-rather-long-folder-name/and-another-one/"
                                "and-a-third-level/beach-at-sunset.bmp";
    const std::string sound = "/usr/share/sounds/a-folder-with-a-long-name/another-folder-with-a-long-name/bell.wav";
    writeIni(iniWith("RGBorBmp=1\r\nBackBmpFile=" + picture + "\r\nWaveFile=" + sound + "\r\n"));
    auto dialog = openDialog();
    for (const PathLabel* label : { dialog->BMPLabel, dialog->WaveLabel }) {
        SCOPED_TRACE(label->objectName().toStdString());
        const QString whole = label->fullText();
        const QString shown = label->text();
        EXPECT_NE(shown, whole);
        // The shortened text must contain U+2026, keep the first eight characters, and end with
        // the whole last path part starting at its '/'.
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.startsWith(whole.left(8))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith(whole.mid(whole.lastIndexOf('/')))) << shown.toStdString();
        // The label's right edge must stay inside its parent panel's width.
        EXPECT_LE(label->geometry().right(), label->parentWidget()->width()) << "the label ends inside its panel";
        EXPECT_EQ(label->toolTip(), whole);
    }
    EXPECT_EQ(dialog->BMPLabel->fullText().toStdString(), picture);
    QTest::mouseClick(dialog->OkButton, Qt::LeftButton);
    // Both files are stored whole, however the labels shortened them.
    EXPECT_EQ(iniValue("BackBmpFile"), picture);
    EXPECT_EQ(iniValue("WaveFile"), sound);
}
