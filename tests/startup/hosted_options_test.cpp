/*
 * Tests ParseHostedOptions, which turns the long options passed by a hosting daemon into
 * SettingsOverrides holding only the values named on the line. Each result is compared as a whole
 * with an expected struct. applyTo must change just the named fields of a SettingsValues. Errors
 * must name the option and its bad value. --root, -root and --window-id with its value parse
 * without changing any setting.
 */
#include "startup/cmdline/hosted_options.h"
#include "startup/cmdline/hosted_role.h"

#include <gtest/gtest.h>

namespace {

// Each option against the setting it overrides: the file's values (here
// the defaults) with the option's value put in.
TEST(HostedOptionsTest, EachOptionOverridesItsSetting)
{
    using O = SettingsOverrides;
    // A later option wins (--speed 0 then 40 gives 40); $1E is read as hexadecimal 30; a quoted
    // --wave value keeps its blank; --sound sets WaveYesorNo to 0 and --no-sound to 1.
    const struct {
        const char* line;
        O expected;
    } cases[] = {
        { "lumero32 --root", O {} },
        { "lumero32", O {} },
        { "lumero32 --root --speed 30", O { .Speed = 30 } },
        { "lumero32 --root --speed 0 --speed 40", O { .Speed = 40 } },
        { "lumero32 --root --size 20", O { .Size = 20 } },
        { "lumero32 --root --size 180", O { .Size = 180 } },
        { "lumero32 --root --cross", O { .Action = 0 } },
        { "lumero32 --root --reflection", O { .Action = 1 } },
        { "lumero32 --root --mode rgb", O { .RGBorBmp = 0 } },
        { "lumero32 --root --mode bmp --bmp /home/u/a.bmp", O { .BackBmpFile = "/home/u/a.bmp", .RGBorBmp = 1 } },
        { "lumero32 --root --mode screen", O { .RGBorBmp = 2 } },
        { "lumero32 --root --sound", O { .WaveYesorNo = 0 } },
        { "lumero32 --root --no-sound", O { .WaveYesorNo = 1 } },
        { "lumero32 --root --wave \"/home/u/my sounds/a.wav\"", O { .WaveFile = "/home/u/my sounds/a.wav" } },
        { "lumero32 --root --normal", O { .Control = 0 } },
        { "lumero32 --root --play", O { .Control = 1 } },
        { "lumero32 --root --no-stop-on-key --stop-on-key", O { .StopOnKey = true } },
        { "lumero32 --root --no-stop-on-key", O { .StopOnKey = false } },
        { "lumero32 --root --no-stop-on-mouse-move", O { .StopOnMouseMove = false } },
        { "lumero32 --root --stop-on-mouse-move", O { .StopOnMouseMove = true } },
        { "lumero32 --root --no-stop-on-mouse-click", O { .StopOnMouseClick = false } },
        { "lumero32 --root --stop-on-mouse-click", O { .StopOnMouseClick = true } },
        { "lumero32 -root --speed $1E", O { .Speed = 30 } },
        { "lumero32 --window-id 0x2a --size 150 --reflection", O { .Size = 150, .Action = 1 } },
        { "lumero32 --root --mode rgb --window-id 0x801727", O { .RGBorBmp = 0 } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        HostedOptions options = ParseHostedOptions(c.line);
        // Every case must parse with an empty error string.
        EXPECT_EQ(options.error, "");
        EXPECT_EQ(options.overrides, c.expected);
    }
}

// A daemon may pass any number of options: ten thousand are all taken, in
// order, and a window id after them is found.
TEST(HostedOptionsTest, ManyOptionsAreTakenInOrder)
{
    std::string line = "lumero32 --root";
    for (int i = 0; i < 10000; ++i)
        line += i % 2 ? " --size " + std::to_string(20 + i % 161) : " --reflection --cross";
    line += " --window-id 0x2a";
    HostedOptions options = ParseHostedOptions(line);
    EXPECT_EQ(options.error, "");
    // The last size comes from i = 9999: 9999 % 161 = 17, so Size is 37.
    EXPECT_EQ(options.overrides, (SettingsOverrides { .Size = 20 + 9999 % 161, .Action = 0 }));
    // With no environment value, the id at the very end of the long line must still be found.
    EXPECT_EQ(HostWindowText(line, nullptr), "0x2a");
}

TEST(HostedOptionsTest, OverridesReplaceOnlyTheValuesGiven)
{
    // WaveFile and Size are not named on the line, so applyTo must leave them as set here.
    SettingsValues values = DefaultSettingsValues();
    values.WaveFile = "mine.wav";
    values.Size = 60;
    ParseHostedOptions("lumero32 --root --speed 5 --mode rgb --no-sound").overrides.applyTo(values);
    SettingsValues expected = DefaultSettingsValues();
    expected.WaveFile = "mine.wav";
    expected.Size = 60;
    expected.Speed = 5;
    expected.RGBorBmp = 0;
    expected.WaveYesorNo = 1;
    EXPECT_EQ(values, expected);
}

TEST(HostedOptionsTest, WrongOptionsAreNamed)
{
    // Messages quote the text as typed: single-dash -speed is unknown, speed must be 0 to 40 and
    // size 20 to 180, --mode is case-sensitive, and a lone 42 after the window id is an unknown
    // option.
    const std::pair<const char*, const char*> cases[] = {
        { "lumero32 --root --fps", "unknown option '--fps'" },
        { "lumero32 --root -speed 3", "unknown option '-speed'" },
        { "lumero32 --root --speed", "--speed needs a value" },
        { "lumero32 --root --speed 41", "--speed needs a number from 0 to 40, not '41'" },
        { "lumero32 --root --speed -1", "--speed needs a number from 0 to 40, not '-1'" },
        { "lumero32 --root --size 19", "--size needs a number from 20 to 180, not '19'" },
        { "lumero32 --root --size big", "--size needs a number from 20 to 180, not 'big'" },
        { "lumero32 --root --mode RGB", "--mode needs rgb, bmp or screen, not 'RGB'" },
        { "lumero32 --root --bmp", "--bmp needs a value" },
        { "lumero32 --window-id 42 --speed 3 --colour red", "unknown option '--colour'" },
        { "lumero32 --window-id 42 42", "unknown option '42'" },
    };
    for (auto [line, error] : cases) {
        SCOPED_TRACE(line);
        EXPECT_EQ(ParseHostedOptions(line).error, error);
    }
}

} // namespace
