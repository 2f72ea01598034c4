// The settings on Windows: the program file, and the file layer's wide paths,
// attributes and sharing.

#include "settings/profile_file.h"
#include "settings/settings.h"

#include "temp_folder.h"

#include <windows.h>

namespace {

using SettingsWin32Test = TempFolderTest;
using Names = std::vector<std::string>;

std::filesystem::path pathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

std::string utf8Of(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(pathFromUtf8(path).c_str()); }

void setAttributes(const std::string& path, DWORD attributes)
{
    ASSERT_TRUE(::SetFileAttributesW(pathFromUtf8(path).c_str(), attributes));
}

TEST(SettingsPathWin32Test, RunningProgramUsesItsOwnFile)
{
    // settings_tests.exe in the build folder.
    std::filesystem::path settings = pathFromUtf8(SettingsPath());
    EXPECT_TRUE(settings.is_absolute());
    EXPECT_EQ(settings.filename(), "settings_tests.INI");
    EXPECT_TRUE(std::filesystem::equivalent(settings.parent_path(), LUMERO_BUILD_DIR));
}

TEST_F(SettingsWin32Test, NonAsciiPathsAndValuesRoundTrip)
{
    std::filesystem::path folder = m_folder / pathFromUtf8("ユーザー 設定");
    std::filesystem::create_directory(folder);
    std::string path = utf8Of(folder / pathFromUtf8("ルメロ.INI"));
    ASSERT_TRUE(writeProfileString(path, "Lumero32", "BackBmpFile", "C:\\画像\\海.bmp"));
    ASSERT_TRUE(writeProfileString(path, "Lumero32", "Speed", "30"));
    EXPECT_EQ(readProfileString(path, "Lumero32", "BackBmpFile"), "C:\\画像\\海.bmp");
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(utf8Of(entry.path().filename()));
    EXPECT_EQ(names, Names { "ルメロ.INI" });
}

TEST_F(SettingsWin32Test, ReadOnlyFileIsReadButNeverWritten)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    setAttributes(path, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(readProfileString(path, "Lumero32", "Speed"), "1");
    EXPECT_FALSE(writeProfileString(path, "Lumero32", "Speed", "2"));
    setAttributes(path, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readFile(path), "[Lumero32]\nSpeed=1\n");
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(SettingsWin32Test, ReplacementKeepsTheFileAttributes)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    setAttributes(path, FILE_ATTRIBUTE_HIDDEN);
    if (!(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "this file system keeps no attributes";
    ASSERT_TRUE(writeProfileString(path, "Lumero32", "Speed", "2"));
    EXPECT_EQ(readFile(path), "[Lumero32]\nSpeed=2\n");
    EXPECT_TRUE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(SettingsWin32Test, FileLockedByAnotherProgramFailsWithoutHarm)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    HANDLE lock = ::CreateFileW(pathFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(readProfileString(path, "Lumero32", "Speed"));
    EXPECT_FALSE(writeProfileString(path, "Lumero32", "Speed", "2"));
    ::CloseHandle(lock);
    EXPECT_EQ(readFile(path), "[Lumero32]\nSpeed=1\n");
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

} // namespace
