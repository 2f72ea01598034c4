/*
 * Checks ReadProfileEntry and WriteProfileEntry, which look up or set one key in one section of a
 * settings file at a path. A read of a missing, unusable or oversized file gives nothing and
 * creates nothing. A write returns false on failure and leaves what is there. folderNames confirms
 * that no file or folder beyond the expected ones appears.
 */
#include "settings/profile_file.h"

#include "platform/files/file_text.h"
#include "platform/files/profile_encoding.h"
#include "temp_folder.h"

namespace {

using namespace std::string_literals;
using ProfileFileTest = TempFolderTest;
using Names = std::vector<std::string>;

// Holds leading bytes before a comment, the same key in another section, the section name in other
// case, a key with blanks around it and a line containing a NUL; the s suffix keeps the NUL in the
// string.
const std::string Sample = "\xEF\xBB\xBF; kept\r\n[Other]\r\nSpeed=1\r\n[LUMERO32]\r\n speed = 5 \r\nx\0y\r\n"s;

TEST_F(ProfileFileTest, ReadOfAMissingFileCreatesNothing)
{
    EXPECT_FALSE(ReadProfileEntry(pathOf("SPOTS.INI"), "Lumero32", "Speed"));
    EXPECT_EQ(folderNames(), Names {});
}

TEST_F(ProfileFileTest, WriteCreatesTheFileAndReadsBack)
{
    std::string path = pathOf("SPOTS.INI");
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "Speed", "20"));
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "WaveFile", "/home/ユーザー/音.wav"));
    // A new file takes the line end of the system's own profile calls.
    const std::string eol(NewProfileLineEnd());
    EXPECT_EQ(readText(path), "[Lumero32]" + eol + "Speed=20" + eol + "WaveFile=/home/ユーザー/音.wav" + eol);
    // Section and key match regardless of case.
    EXPECT_EQ(ReadProfileEntry(path, "lumero32", "wavefile"), "/home/ユーザー/音.wav");
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(ProfileFileTest, WriteReplacesOneValueAndKeepsEverythingElse)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, Sample);
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "Speed", "30"));
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "Size", "100"));
    // Only the value after "=" changes, its trailing blank included. The new key goes right after
    // the section's last entry, ahead of the line with no "=", and takes the file's CRLF ending.
    EXPECT_EQ(readFile(path),
        "\xEF\xBB\xBF; kept\r\n[Other]\r\nSpeed=1\r\n[LUMERO32]\r\n speed = 30\r\nSize=100\r\nx\0y\r\n"s);
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(ProfileFileTest, AHugeLineIsReadAndKept)
{
    std::string path = pathOf("SPOTS.INI");
    std::string huge(8 << 20, 'x');
    writeFile(path, huge + "\n[Lumero32]\nSpeed=7");
    EXPECT_EQ(ReadProfileEntry(path, "Lumero32", "Speed"), "7");
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "Size", "1"));
    // The final line had no line end; it gets "\n" when a key follows it, matching the file's own
    // endings.
    EXPECT_EQ(readFile(path), huge + "\n[Lumero32]\nSpeed=7\nSize=1\n");
}

// Paths where nothing can be read or written: reads give nothing at once,
// writes fail and leave what is there.
TEST_F(ProfileFileTest, UnusablePathsFailWithoutHarm)
{
    std::filesystem::create_directory(pathOf("folder.INI"));
    writeFile(pathOf("plain"), "x");
    const char* names[] = { "folder.INI", "plain/SPOTS.INI", "missing/SPOTS.INI" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadProfileEntry(pathOf(name), "Lumero32", "Speed"));
        EXPECT_FALSE(WriteProfileEntry(pathOf(name), "Lumero32", "Speed", "1"));
    }
    // No read or write created a file or folder.
    EXPECT_EQ(folderNames(), (Names { "folder.INI", "plain" }));
    EXPECT_TRUE(std::filesystem::is_empty(pathOf("folder.INI")));
}

TEST_F(ProfileFileTest, FileTooLargeIsNeitherReadNorRewritten)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    std::filesystem::resize_file(path, MaxFileTextBytes + 1); // sparse, costs no disk
    EXPECT_FALSE(ReadProfileEntry(path, "Lumero32", "Speed"));
    EXPECT_FALSE(WriteProfileEntry(path, "Lumero32", "Speed", "2"));
    EXPECT_EQ(std::filesystem::file_size(path), MaxFileTextBytes + 1);
}

} // namespace
