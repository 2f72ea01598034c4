#include "settings/settings_location.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char* Beside = "/usr/libexec/xscreensaver/lumero32.INI";

TEST(SettingsLocationTest, BesideTheProgramWhereverTheUserMayWriteItElseInTheUsersConfigFolder)
{
    const struct {
        const char* name;
        SettingsPlace place;
        const char* expected;
    } cases[] = {
        { "writable folder", { true, false, "/x/cfg", "/home/u" }, Beside },
        { "writable folder and file", { true, true, nullptr, "/home/u" }, Beside },
        { "writable file in a read-only folder", { false, true, "/x/cfg", "/home/u" }, Beside },
        { "read-only folder, XDG_CONFIG_HOME set", { false, false, "/x/cfg", "/home/u" },
            "/x/cfg/lumero32/lumero32.INI" },
        { "read-only folder, XDG_CONFIG_HOME unset", { false, false, nullptr, "/home/u" },
            "/home/u/.config/lumero32/lumero32.INI" },
        { "XDG_CONFIG_HOME empty", { false, false, "", "/home/u" }, "/home/u/.config/lumero32/lumero32.INI" },
        { "XDG_CONFIG_HOME relative", { false, false, "cfg", "/home/u" }, "/home/u/.config/lumero32/lumero32.INI" },
        { "no home either", { false, false, nullptr, nullptr }, Beside },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseSettingsPath(Beside, c.place), c.expected);
    }
}

class SettingsFolderTest : public TempFolderTest { };

TEST_F(SettingsFolderTest, MakesTheMissingFoldersAboveTheFile)
{
    std::filesystem::path file = pathOf("config/lumero32/lumero32.INI");
    MakeSettingsFolder(file.string());
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(file));
    MakeSettingsFolder(file.string()); // already there: nothing happens
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
}

} // namespace
