/*
 * Checks TIniFile reads and writes on a file in a temporary folder, along with ReadSettingsValues
 * and WriteSettingsValues built on it. A read falls back to the caller's default when the key or
 * file is missing, when the value does not parse, or when the file is over MaxFileTextBytes. A
 * write throws PlatformError with a message that starts with the path. One TIniFile keeps the view
 * from its first read until it writes. A failed write of all settings leaves the file as it was.
 */
#include "settings/settings.h"

#include "platform/error.h"
#include "platform/files/file_text.h"
#include "platform/files/profile_encoding.h"
#include "temp_folder.h"

#include <climits>

namespace {

// The text of a new settings file: its lines end as the system's own profile
// calls end them (CRLF on Windows).
std::string newFileText(std::string_view lines)
{
    // Turns each '\n' into NewProfileLineEnd(), so expected text written with '\n' matches a file
    // the platform created.
    std::string text;
    for (char c : lines) {
        if (c == '\n')
            text += NewProfileLineEnd();
        else
            text += c;
    }
    return text;
}

class IniFileTest : public TempFolderTest {
protected:
    std::string iniPath() const { return pathOf("SPOTS.INI"); }
    // A settings file whose section holds one line.
    TIniFile withLine(const std::string& line) const
    {
        // Returns a fresh TIniFile each time, so it reads this file rather than a view some
        // earlier object took.
        writeFile(iniPath(), "[Lumero32]\n" + line + "\n");
        return TIniFile(iniPath());
    }
};

struct IntegerRead {
    const char* line;
    int32_t defaultValue;
    int32_t expected;
};

TEST_F(IniFileTest, ReadIniIntegerFallsBackToTheDefault)
{
    // The 0x, 0X and $ prefixes all read as hex here, and blanks around the key and value are
    // dropped, although ParseIntegerText alone refuses 0x and trailing blanks. 0xFFFFFFFF wraps to
    // -1, while 2147483648, one past INT_MAX, falls back to the default.
    const IntegerRead cases[] = {
        { "Speed=0x1E", 20, 30 },
        { "Speed=0X1e", 20, 30 },
        { "Speed=$1E", 20, 30 },
        { "Speed=0xFFFFFFFF", 20, -1 },
        { "Speed=0x", 20, 20 },
        { "Speed=30ms", 20, 20 },
        { "Speed=   ", 20, 20 },
        { "Speed=", 20, 20 },
        { "Speed = -5 ", 20, -5 },
        { "Speed=50", 20, 50 },
        { "Size=2147483648", 100, 100 },
        { "Size=-2147483648", 100, INT_MIN },
        { "Other=1", 20, 20 },
    };
    for (const IntegerRead& c : cases) {
        SCOPED_TRACE(c.line);
        // Lines starting with "Si" read Size and all others read Speed, so "Other=1" leaves Speed
        // missing and gives the default.
        std::string key = c.line[1] == 'i' ? "Size" : "Speed";
        EXPECT_EQ(withLine(c.line).ReadIniInteger(key, c.defaultValue), c.expected);
    }
}

TEST_F(IniFileTest, ReadIniBoolIsAnyIntegerButZero)
{
    // A value that parses as a nonzero integer is true and a zero is false, whatever the default.
    // Text that is not an integer, empty text included, gives the default back.
    const struct {
        const char* value;
        bool expectedWithTrueDefault;
        bool expectedWithFalseDefault;
    } cases[] = {
        { "1", true, true },
        { "2", true, true },
        { "-1", true, true },
        { "0", false, false },
        { "0x0", false, false },
        { "yes", true, false },
        { "true", true, false },
        { "", true, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        TIniFile file = withLine(std::string("StopOnKey=") + c.value);
        EXPECT_EQ(file.ReadIniBool("StopOnKey", true), c.expectedWithTrueDefault);
        EXPECT_EQ(file.ReadIniBool("StopOnKey", false), c.expectedWithFalseDefault);
    }
}

TEST_F(IniFileTest, ReadIniStringTellsEmptyFromMissing)
{
    // An empty value counts as found, unlike a missing key. A long value comes back cut to its
    // first 1023 characters.
    EXPECT_EQ(withLine("WaveFile=").ReadIniString("WaveFile", "Tada.wav"), "");
    EXPECT_EQ(withLine("Other=").ReadIniString("WaveFile", "Tada.wav"), "Tada.wav");
    std::string path(2000, 'p');
    EXPECT_EQ(withLine("BackBmpFile=" + path).ReadIniString("BackBmpFile", ""), path.substr(0, 1023));
}

TEST_F(IniFileTest, NoFileReadsTheDefaults)
{
    SettingsValues expected;
    expected.Speed = 20;
    expected.Size = 100;
    expected.Action = 0;
    expected.BackBmpFile = "";
    expected.RGBorBmp = 2;
    expected.WaveFile = "Tada.wav";
    expected.WaveYesorNo = 0;
    expected.Control = 0;
    expected.StopOnKey = expected.StopOnMouseMove = expected.StopOnMouseClick = true;
    EXPECT_EQ(ReadSettingsValues(TIniFile(iniPath())), expected);
    EXPECT_EQ(DefaultSettingsValues(), expected);
    // Reading when there is no file must not create one.
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
}

TEST_F(IniFileTest, WritingTheDefaultsCreatesTheFileInWriteOrder)
{
    TIniFile file(iniPath());
    WriteSettingsValues(file, DefaultSettingsValues());
    // Keys appear in the order WriteSettingsValues writes them, with booleans stored as 1.
    EXPECT_EQ(readFile(iniPath()),
        newFileText("[Lumero32]\nSpeed=20\nSize=100\nStopOnKey=1\nStopOnMouseMove=1\nStopOnMouseClick=1\nAction=0\n"
                    "RGBorBmp=2\nBackBmpFile=\nWaveFile=Tada.wav\nWaveYesorNo=0\nControl=0\n"));
}

TEST_F(IniFileTest, AllValuesRoundTrip)
{
    SettingsValues values;
    values.Speed = -5;
    values.Size = INT_MIN;
    values.Action = 1;
    values.BackBmpFile = "/home/ユーザー/背景 1.bmp";
    values.RGBorBmp = -1;
    values.WaveFile = "";
    values.WaveYesorNo = 1;
    values.Control = INT_MAX;
    values.StopOnKey = false;
    values.StopOnMouseMove = true;
    values.StopOnMouseClick = false;
    TIniFile file(iniPath());
    WriteSettingsValues(file, values);
    EXPECT_EQ(ReadSettingsValues(file), values);
    // INT_MIN is stored in decimal as -2147483648.
    EXPECT_NE(readText(iniPath()).find(newFileText("\nSize=-2147483648\n")), std::string::npos);
}

TEST_F(IniFileTest, FailedWriteThrowsAndWritesNothing)
{
    // A path holding a line break cannot be stored in a line of the file.
    SettingsValues values = DefaultSettingsValues();
    values.BackBmpFile = "/tmp/a\nb.bmp";
    TIniFile file(iniPath());
    try {
        WriteSettingsValues(file, values);
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), (iniPath() + " に書き込めません").c_str());
    }
    // All eleven keys go in one replacement, so none of them was written.
    EXPECT_FALSE(std::filesystem::exists(iniPath()));
    // With a file already in place, the failed write leaves its bytes unchanged.
    writeFile(iniPath(), "[Lumero32]\nSpeed=7\n");
    EXPECT_THROW(WriteSettingsValues(file, values), PlatformError);
    EXPECT_EQ(readFile(iniPath()), "[Lumero32]\nSpeed=7\n");
}

// A batch reads the file once: its reads see the file as the first found it,
// until a write of its own.
TEST_F(IniFileTest, ABatchReadsTheFileOnce)
{
    TIniFile file = withLine("Speed=30");
    EXPECT_EQ(file.ReadIniInteger("Speed", 20), 30);
    writeFile(iniPath(), "[Lumero32]\nSpeed=31\nSize=50\n");
    // The edit made on disk is not seen: both reads use the view from the first read, so Size is
    // still missing.
    EXPECT_EQ(file.ReadIniInteger("Speed", 20), 30);
    EXPECT_EQ(file.ReadIniInteger("Size", 100), 100);
    file.WriteIniInteger("Action", 1);
    // After its own write, the object sees the file as it now is, the outside edit included.
    EXPECT_EQ(file.ReadIniInteger("Speed", 20), 31);
    EXPECT_EQ(TIniFile(iniPath()).ReadIniInteger("Size", 100), 50);
}

TEST_F(IniFileTest, WriteToAFolderThrowsTheMessageWithThePath)
{
    std::filesystem::create_directory(iniPath());
    TIniFile file(iniPath());
    try {
        file.WriteIniBool("StopOnKey", true);
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(error.what(), (iniPath() + " に書き込めません").c_str());
    }
    // The failed write leaves nothing to read, so the default comes back.
    EXPECT_EQ(file.ReadIniBool("StopOnKey", false), false);
}

// A file beyond the size limit reads as no file, and the message of a save
// says why it cannot be saved either; the file stays as it is.
TEST_F(IniFileTest, AFileBeyondTheLimitIsNamedInTheMessage)
{
    writeFile(iniPath(), "[Lumero32]\nSpeed=1\n");
    std::filesystem::resize_file(iniPath(), MaxFileTextBytes + 1); // sparse, costs no disk
    TIniFile file(iniPath());
    // The oversized file reads as no file, so the default 20 comes back.
    EXPECT_EQ(file.ReadIniInteger("Speed", 20), 20);
    try {
        file.WriteIniInteger("Speed", 2);
        FAIL() << "no error";
    } catch (const PlatformError& error) {
        EXPECT_STREQ(
            error.what(), (iniPath() + " に書き込めません (64 MB を超える設定ファイルは読み書きしません)").c_str());
    }
    // Neither the read nor the failed write changed the file's size.
    EXPECT_EQ(std::filesystem::file_size(iniPath()), MaxFileTextBytes + 1);
}

} // namespace
