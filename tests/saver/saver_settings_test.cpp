#include "saver/core/saver_settings.h"
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <string>

namespace {

// Gives the fields what the saver takes from a settings file with this text (none: no file),
// read as the program reads it.
void takeFromFile(SaverFields& f, const std::optional<std::string>& text)
{
    const std::filesystem::path folder
        = std::filesystem::temp_directory_path() / ("lumero-take-settings-" + std::to_string(std::random_device {}()));
    std::filesystem::create_directory(folder);
    const std::filesystem::path path = folder / "lumero32.INI";
    if (text)
        std::ofstream(path, std::ios::binary) << *text;
    TakeSettings(f, ReadSettingsValues(TIniFile(path.string())));
    std::filesystem::remove_all(folder);
}

} // namespace

// Each key of the file lands in its own field: every key holds a value that
// is neither its default nor another key's, so a key read under a wrong name
// or into a wrong field shows.
TEST(TakeSettings, EachKeyOfTheFileReachesItsOwnField)
{
    SaverFields f;
    takeFromFile(f,
        "[Lumero32]\r\nSpeed=37\r\nSize=55\r\nAction=1\r\nRGBorBmp=0\r\n"
        "BackBmpFile=/pictures/a.bmp\r\nWaveFile=/sounds/b.wav\r\nWaveYesorNo=1\r\n"
        "Control=2\r\nStopOnKey=0\r\nStopOnMouseMove=1\r\nStopOnMouseClick=0\r\n");
    EXPECT_EQ(f.SpeedMs, 37);
    EXPECT_EQ(f.SpotSize, 55);
    EXPECT_EQ(f.ActionMode, 1);
    EXPECT_EQ(f.ImageMode, 0);
    EXPECT_EQ(f.BackBmpPath, "/pictures/a.bmp");
    EXPECT_EQ(f.WavePath, "/sounds/b.wav");
    EXPECT_EQ(f.WaveName, "/sounds/b.wav");
    EXPECT_EQ(f.WaveChoice, 1);
    EXPECT_EQ(f.ControlMode, 2);
    EXPECT_FALSE(f.StopKey);
    EXPECT_TRUE(f.StopMove);
    EXPECT_FALSE(f.StopClick);
}

// No file, or a file that lacks keys, gives the defaults; values the dialog
// could never store are used as they stand, not brought into its ranges.
TEST(TakeSettings, MissingKeysGiveTheDefaultsAndOddValuesStandAsTheyAre)
{
    for (const std::optional<std::string>& text :
        { std::optional<std::string>(), std::optional<std::string>("[Lumero32]\r\n; nothing set\r\n") }) {
        SCOPED_TRACE(text ? "a file without keys" : "no file");
        SaverFields f;
        takeFromFile(f, text);
        EXPECT_EQ(f.SpeedMs, 20);
        EXPECT_EQ(f.SpotSize, 100);
        EXPECT_EQ(f.ActionMode, 0);
        EXPECT_EQ(f.ImageMode, 2);
        EXPECT_EQ(f.BackBmpPath, "");
        EXPECT_EQ(f.WavePath, "Tada.wav");
        EXPECT_EQ(f.WaveChoice, 0);
        EXPECT_EQ(f.ControlMode, 0);
        EXPECT_TRUE(f.StopKey && f.StopMove && f.StopClick);
    }
    SaverFields odd;
    takeFromFile(odd, "[Lumero32]\r\nSpeed=-5\r\nSize=-2147483648\r\nRGBorBmp=7\r\n");
    EXPECT_EQ(odd.SpeedMs, -5);
    EXPECT_EQ(odd.SpotSize, -2147483647 - 1);
    EXPECT_EQ(odd.ImageMode, 7);
}

TEST(TakeSettings, PlayModeNeverStopsOnMovementOtherModesKeepTheFlag)
{
    struct Case {
        int32_t control;
        bool stopMove;
    };
    for (auto c : { Case { 1, false }, Case { 0, true }, Case { 2, true } }) {
        SCOPED_TRACE(c.control);
        SettingsValues v = DefaultSettingsValues();
        v.Control = c.control;
        v.StopOnMouseMove = true;
        SaverFields f;
        TakeSettings(f, v);
        EXPECT_EQ(f.StopMove, c.stopMove);
    }
}

TEST(TakeSettings, TheSoundCallGetsALongPathWhole)
{
    // 254 bytes, then a three-byte character across the 255th byte.
    for (std::string path : { std::string(300, 'w'), "/" + std::string(253, 'w') + "音.wav" }) {
        SettingsValues v = DefaultSettingsValues();
        v.WaveFile = path;
        SaverFields f;
        TakeSettings(f, v);
        EXPECT_EQ(f.WavePath, path);
        EXPECT_EQ(f.WaveName, path);
    }
}
