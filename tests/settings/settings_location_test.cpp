/*
 * Checks where the settings file lives. ChooseSettingsPath decides from a SettingsPlace of
 * permission facts alone, with no file access, between the file beside the program and one of the
 * same name in the user's folder. MakeSettingsFolder and SettingsPathForUser then run in a
 * temporary folder to show what each one creates.
 */
#include "settings/settings_location.h"

#include "temp_folder.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

constexpr const char* Beside = "/usr/libexec/xscreensaver/lumero32.INI";
constexpr const char* UserFolder = "/x/cfg/lumero32";

// Builds a SettingsPlace in field order; the user folder defaults to UserFolder, so only the
// no-folder row passes nullopt.
SettingsPlace place(bool fileWritable, bool folderWritable, bool folderOwned, bool systemFolder,
    std::optional<std::string> userFolder = UserFolder)
{
    return { fileWritable, folderWritable, folderOwned, systemFolder, userFolder };
}

TEST(SettingsLocationTest, BesideTheProgramWhereItIsTheUsersOwnElseInTheUsersSettingsFolder)
{
    const struct {
        const char* name;
        SettingsPlace place;
        const char* expected;
    } cases[] = {
        { "own writable folder", place(false, true, true, false), Beside },
        { "own writable folder and file", place(true, true, true, false), Beside },
        { "writable file in a read-only folder", place(true, false, false, false), Beside },
        { "writable file in a system folder, as root", place(true, true, true, true), Beside },
        { "read-only folder", place(false, false, false, false), "/x/cfg/lumero32/lumero32.INI" },
        { "read-only file in a read-only folder", place(false, false, false, true), "/x/cfg/lumero32/lumero32.INI" },
        { "writable folder of another user (/tmp)", place(false, true, false, false), "/x/cfg/lumero32/lumero32.INI" },
        { "system folder that root may write", place(false, true, true, true), "/x/cfg/lumero32/lumero32.INI" },
        { "no user folder", place(false, false, false, true, std::nullopt), Beside },
    };
    // The beside path wins when the file is writable, or when the folder is writable, owned and
    // not a system folder. Otherwise the user's folder is used, and with no user folder the beside
    // path is kept.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ChooseSettingsPath(Beside, c.place), c.expected);
    }
}

TEST(SettingsLocationTest, TheUsersFileFollowsTheProgramsName)
{
    SettingsPlace system = place(false, false, false, true);
    // Only the file name is carried over, inner dots and extension included, and it is joined to
    // the user folder.
    EXPECT_EQ(ChooseSettingsPath("/opt/savers/spots.INI", system), "/x/cfg/lumero32/spots.INI");
    EXPECT_EQ(ChooseSettingsPath("/usr/bin/MY.SPOTS.INI", system), "/x/cfg/lumero32/MY.SPOTS.INI");
}

class SettingsFolderTest : public TempFolderTest { };

TEST_F(SettingsFolderTest, MakesTheMissingFoldersAboveTheFile)
{
    std::filesystem::path file = pathOf("config/lumero32/lumero32.INI");
    MakeSettingsFolder(file.string());
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
    EXPECT_FALSE(std::filesystem::exists(file));
    // A second call on an existing folder must neither fail nor change anything.
    MakeSettingsFolder(file.string()); // already there: nothing happens
    EXPECT_TRUE(std::filesystem::is_directory(file.parent_path()));
}

// A saver's start, a preview's included, only looks: no file is made in the
// program's folder, not even for a moment (the folder's time would change).
TEST_F(SettingsFolderTest, ChoosingTheFileCreatesNothing)
{
    // The folder's time is read first, because creating and then removing a file would leave the
    // folder empty yet still change that time.
    auto before = std::filesystem::last_write_time(m_folder);
    EXPECT_EQ(SettingsPathForUser(pathOf("SPOTS.INI")), pathOf("SPOTS.INI"));
    EXPECT_EQ(std::filesystem::last_write_time(m_folder), before);
    EXPECT_TRUE(std::filesystem::is_empty(m_folder));
}

} // namespace
