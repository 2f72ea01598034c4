#include "saver/core/saver_settings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(TakeSettings, NoFileGivesTheDefaults)
{
    SaverFields f;
    TakeSettings(f, DefaultSettingsValues());
    EXPECT_EQ(f.SpeedMs, 20);
    EXPECT_EQ(f.SpotSize, 100);
    EXPECT_EQ(f.ActionMode, 0);
    EXPECT_EQ(f.BackBmpPath, "");
    EXPECT_EQ(f.ImageMode, 2);
    EXPECT_EQ(f.WavePath, "Tada.wav");
    EXPECT_EQ(f.WaveName, "Tada.wav");
    EXPECT_EQ(f.WaveChoice, 0);
    EXPECT_EQ(f.ControlMode, 0);
    EXPECT_TRUE(f.StopKey && f.StopMove && f.StopClick);
}

TEST(TakeSettings, ValuesOutsideTheDialogsRangesAreUsedAsTheyStand)
{
    SettingsValues v = DefaultSettingsValues();
    v.Speed = -5;
    v.Size = -2147483647 - 1;
    v.RGBorBmp = 7;
    SaverFields f;
    TakeSettings(f, v);
    EXPECT_EQ(f.SpeedMs, -5);
    EXPECT_EQ(f.SpotSize, -2147483647 - 1);
    EXPECT_EQ(f.ImageMode, 7);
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
