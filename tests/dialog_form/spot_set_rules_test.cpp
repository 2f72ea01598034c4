// The settings dialog's rules over a stand-in for a front end's controls, with
// the message boxes and file pickers answered by the test. The same tests run
// on every platform, so each front end gets the same behaviour.

#include "dialog/form/spot_set_rules.h"

#include "platform/error.h"
#include "platform/ui/message_box.h"
#include "settings/settings.h"
#include "tests/settings/temp_folder.h"

#include <deque>
#include <map>
#include <optional>

using namespace spot_set;
using platform::MessageAnswer;
using platform::MessageKind;

namespace {

// Holds the values as controls would; the values must arrive in range.
class FakeControls : public SpotSetControls {
public:
    // Stands for what the user sees in the controls: shownSettings returns it, and the show and
    // path setters write it. Tests edit it directly to act as the user between FormCreate and
    // OkButtonClick.
    SettingsValues values;
    // Holds the last visibility the rules gave each Part. A Part never set is absent, so
    // contains() tells whether the rules touched it at all.
    std::map<Part, bool> shown;
    // Counts closeForm calls; a failed OK must leave it at zero.
    int closes = 0;

    SettingsValues shownSettings() const override { return values; }
    void showSettings(const SettingsValues& shownValues) override
    {
        // A value that InFormRanges would still change was not clamped before it reached the
        // controls.
        EXPECT_EQ(shownValues, InFormRanges(shownValues)) << "handed to the controls out of range";
        values = shownValues;
    }
    void setBmpPath(const std::string& path) override { values.BackBmpFile = path; }
    void setWavePath(const std::string& path) override { values.WaveFile = path; }
    void setShown(Part part, bool isShown) override { shown[part] = isShown; }
    void closeForm() override { ++closes; }
};

class SpotSetRulesTest : public TempFolderTest {
protected:
    void SetUp() override
    {
        TempFolderTest::SetUp();
        iniPath = pathOf("Lumero32.INI");
    }

    std::string iniPath;
    FakeControls controls;
    std::deque<MessageAnswer> answers;
    std::deque<std::optional<std::string>> picks;
    std::vector<platform::MessageRequest> messages;
    std::vector<platform::OpenFileRequest> pickers;
    // Records every message box and answers it with the next queued answer, or Yes once the queue
    // is empty.
    platform::ScopedMessageResponder messageResponder { [this](const platform::MessageRequest& request) {
        messages.push_back(request);
        MessageAnswer answer = answers.empty() ? MessageAnswer::Yes : answers.front();
        if (!answers.empty())
            answers.pop_front();
        return answer;
    } };
    // Records every file picker and returns the next queued pick, or nullopt once the queue is
    // empty, which acts as a cancelled picker.
    platform::ScopedOpenFileResponder fileResponder { [this](const platform::OpenFileRequest& request) {
        pickers.push_back(request);
        std::optional<std::string> pick = picks.empty() ? std::nullopt : picks.front();
        if (!picks.empty())
            picks.pop_front();
        return pick;
    } };
};

// The header ends in CRLF, and the expected texts below keep CRLF when the file already exists.
const char* const IniHeader = "[Lumero32]\r\n";

// A new file takes the platform's line ends.
std::string withoutCarriageReturns(std::string text)
{
    std::erase(text, '\r');
    return text;
}

} // namespace

TEST(SpotSetRanges, ValuesAreBroughtIntoTheControlsRanges)
{
    struct Case {
        int32_t in;
        int32_t speed, size, action, imageMode, sound, control;
    };
    // From these rows, Speed clamps to 0..40, Size to 20..180, RGBorBmp to -1..2, and Action,
    // WaveYesorNo and Control to -1..1. For example, 99 gives Speed 40 and Size 99, and INT32_MIN
    // gives -1 for the three-state fields.
    const Case cases[] = {
        { 99, 40, 99, 1, 2, 1, 1 },
        { -5, 0, 20, -1, -1, -1, -1 },
        { 1, 1, 20, 1, 1, 1, 1 },
        { -1, 0, 20, -1, -1, -1, -1 },
        { INT32_MIN, 0, 20, -1, -1, -1, -1 },
        { INT32_MAX, 40, 180, 1, 2, 1, 1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        SettingsValues values;
        // One input goes into all six fields, so each row checks every field's clamp at once.
        values.Speed = values.Size = values.Action = values.RGBorBmp = values.WaveYesorNo = values.Control = c.in;
        const SettingsValues shown = InFormRanges(values);
        EXPECT_EQ(shown.Speed, c.speed);
        EXPECT_EQ(shown.Size, c.size);
        EXPECT_EQ(shown.Action, c.action);
        EXPECT_EQ(shown.RGBorBmp, c.imageMode);
        EXPECT_EQ(shown.WaveYesorNo, c.sound);
        EXPECT_EQ(shown.Control, c.control);
    }
}

TEST_F(SpotSetRulesTest, OkStoresWhatFormCreateShowedInWriteOrder)
{
    // Speed=99 and Action=-7 are out of range, so the file gets back 40 and -1. The keys already
    // present keep their places, and the missing ones follow in write order.
    writeFile(iniPath, std::string(IniHeader) + "Speed=99\r\nAction=-7\r\nWaveFile=\r\n");
    SpotSetRules rules(controls, iniPath);
    rules.FormCreate();
    rules.FormActivate();
    // With the default RGBorBmp of 2, Panel1 is hidden while Panel2 and GroupBox2 are shown.
    EXPECT_EQ(controls.shown,
        (std::map<Part, bool> { { Part::Panel1, false }, { Part::Panel2, true }, { Part::GroupBox2, true } }));
    rules.OkButtonClick();
    EXPECT_EQ(readFile(iniPath),
        std::string(IniHeader)
            + "Speed=40\r\nAction=-1\r\nWaveFile=\r\nSize=100\r\nStopOnKey=1\r\nStopOnMouseMove=1\r\n"
              "StopOnMouseClick=1\r\nRGBorBmp=2\r\nBackBmpFile=\r\nWaveYesorNo=0\r\nControl=0\r\n");
    // With Control 0 and every stop input on, OK raises no message.
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(controls.closes, 1);
}

TEST_F(SpotSetRulesTest, OkWithoutFileCreatesItWithTheElevenKeys)
{
    // The folder does not exist yet, so OK must create both the folder and the file.
    SpotSetRules rules(controls, pathOf("new folder/Lumero32.INI"));
    rules.FormCreate();
    rules.OkButtonClick();
    // Carriage returns are stripped because a new file takes the platform's line ends. The text
    // shows the defaults, such as Speed 20, Size 100 and WaveFile Tada.wav.
    EXPECT_EQ(withoutCarriageReturns(readFile(pathOf("new folder/Lumero32.INI"))),
        "[Lumero32]\nSpeed=20\nSize=100\nStopOnKey=1\nStopOnMouseMove=1\nStopOnMouseClick=1\nAction=0\n"
        "RGBorBmp=2\nBackBmpFile=\nWaveFile=Tada.wav\nWaveYesorNo=0\nControl=0\n");
}

TEST_F(SpotSetRulesTest, MissingBitmapWarnsAndThePickerFillsThePath)
{
    // RGBorBmp=1 with no BackBmpFile shows Panel1 but leaves the bitmap label hidden.
    writeFile(iniPath, std::string(IniHeader) + "RGBorBmp=1\r\n");
    SpotSetRules rules(controls, iniPath);
    rules.FormCreate();
    rules.FormActivate();
    EXPECT_TRUE(controls.shown.at(Part::Panel1));
    EXPECT_FALSE(controls.shown.at(Part::BMPLabel));

    // Yes to the warning opens the picker, and its pick becomes the stored path and shows
    // BMPLabel.
    answers = { MessageAnswer::Yes };
    picks = { "photo.bmp" };
    rules.OkButtonClick();
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, MessageKind::Warning);
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0].filter, "*.BMP|*.BMP");
    EXPECT_EQ(pickers[0].title, "好きな BMP File を選択");
    EXPECT_FALSE(pickers[0].initialDir.empty());
    EXPECT_TRUE(controls.shown.at(Part::BMPLabel));
    EXPECT_EQ(ReadSettingsValues(TIniFile(iniPath)).BackBmpFile, "photo.bmp");
}

TEST_F(SpotSetRulesTest, CancelledWavPickerChangesNothing)
{
    SpotSetRules rules(controls, iniPath);
    rules.FormCreate();
    // No pick is queued, so the picker is cancelled: WaveFile stays at its default, and WaveLabel
    // is never set.
    rules.WavSelectButtonClick();
    ASSERT_EQ(pickers.size(), 1u);
    EXPECT_EQ(pickers[0].fileName, "Tada.wav");
    EXPECT_EQ(pickers[0].filter, "*.WAV|*.WAV");
    EXPECT_EQ(pickers[0].title, "好きな WAV File を選択");
    EXPECT_FALSE(pickers[0].initialDir.empty());
    EXPECT_EQ(controls.values.WaveFile, "Tada.wav");
    EXPECT_FALSE(controls.shown.contains(Part::WaveLabel));
}

TEST_F(SpotSetRulesTest, OkTellsHowPlayModeAndNoStopInputEnd)
{
    struct Case {
        int32_t control;
        bool anyStop;
        const char* text;
    };
    // Control 1 always raises the play-mode notice. Control 0 or -1 with no stop input raises the
    // Alt-key notice, and Control 0 with stop inputs raises no message.
    for (const Case& c : { Case { 1, true, "遊びモード" }, Case { 1, false, "遊びモード" },
             Case { 0, false, "Ａｌｔキー" }, Case { -1, false, "Ａｌｔキー" }, Case { 0, true, nullptr } }) {
        SCOPED_TRACE(c.control);
        messages.clear();
        SpotSetRules rules(controls, iniPath);
        rules.FormCreate();
        controls.values.Control = c.control;
        controls.values.StopOnKey = controls.values.StopOnMouseMove = controls.values.StopOnMouseClick = c.anyStop;
        // Cleared so that only visibility set during OK counts; GroupBox2 is set only when Control
        // is 1.
        controls.shown.clear();
        rules.OkButtonClick();
        if (c.text == nullptr) {
            EXPECT_TRUE(messages.empty());
            continue;
        }
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, MessageKind::Information);
        EXPECT_NE(messages[0].text.find(c.text), std::string::npos);
        EXPECT_EQ(controls.shown.contains(Part::GroupBox2), c.control == 1) << "Play hides the stop boxes";
    }
}

TEST_F(SpotSetRulesTest, FailedWriteThrowsBeforeAnyBoxAndDoesNotClose)
{
    // A folder where the settings file should be cannot be written.
    std::filesystem::create_directory(iniPath);
    SpotSetRules rules(controls, iniPath);
    rules.FormCreate();
    // Control 1 would otherwise raise a notice, so an empty message list shows the error came
    // first.
    controls.values.Control = 1;
    try {
        rules.OkButtonClick();
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        // The error text is the path followed by a fixed suffix.
        EXPECT_EQ(std::string(error.what()), iniPath + " に書き込めません");
    }
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(controls.closes, 0);
}
