// The settings on Windows: the program file, and the file layer's wide paths,
// attributes and sharing.

#include "settings/profile_file.h"
#include "settings/settings.h"
#include "settings/settings_location.h"

#include "temp_folder.h"

#include <windows.h>

#include <knownfolders.h>
#include <shlobj.h>

#include <optional>
#include <utility>

namespace {

using SettingsWin32Test = TempFolderTest;
using Names = std::vector<std::string>;

// Test strings are UTF-8, while a narrow path on Windows would be read in the ANSI code page, so
// the bytes go in as a u8string.
std::filesystem::path pathFromUtf8(const std::string& text)
{
    return std::filesystem::path(std::u8string(text.begin(), text.end()));
}

// The path's UTF-8 form is copied byte for byte into a std::string, so it compares with the UTF-8
// literals the tests use.
std::string utf8Of(const std::filesystem::path& path)
{
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

DWORD attributesOf(const std::string& path) { return ::GetFileAttributesW(pathFromUtf8(path).c_str()); }

// The check uses ASSERT_TRUE, so a failure returns from this helper only, and the calling test
// carries on.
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
    // LUMERO_BUILD_DIR comes from the build; equivalent compares the real folders, so differences
    // in path spelling do not matter.
    EXPECT_TRUE(std::filesystem::equivalent(settings.parent_path(), LUMERO_BUILD_DIR));
}

std::wstring windowsFolder()
{
    // The buffer is zeroed and has MAX_PATH + 1 characters, leaving room for the terminator; the
    // wstring takes it up to the first nul.
    wchar_t folder[MAX_PATH + 1] = {};
    ::GetWindowsDirectoryW(folder, MAX_PATH + 1);
    return folder;
}

// A saver in the Windows folder (where Wine, unlike Windows, lets the user
// write) keeps the user's settings in the roaming application data folder
// (%APPDATA%\Lumero32) under its own name, and looking for them creates
// nothing there. The folder is the shell's, whatever the environment says.
TEST(SettingsPathWin32Test, ASaverInTheWindowsFolderUsesTheUsersFileOfItsName)
{
    std::filesystem::path system32 = std::filesystem::path(windowsFolder()) / L"system32";
    // The system32 folder's time is read before and compared after, to show the lookup created
    // nothing there, even briefly.
    auto before = std::filesystem::last_write_time(system32);
    PWSTR known = nullptr;
    // The expected folder comes from the shell's known folder, and the string it returns is freed
    // with CoTaskMemFree.
    ASSERT_TRUE(SUCCEEDED(::SHGetKnownFolderPath(FOLDERID_RoamingAppData, 0, nullptr, &known)));
    const std::wstring knownFolder = known;
    ::CoTaskMemFree(known);
    const std::string appData = utf8Of(std::filesystem::path(knownFolder));
    // APPDATA is set to a wrong folder, so the results differ if SettingsPathForUser reads the
    // environment instead of the shell; it is restored at the end.
    _wputenv(L"APPDATA=C:\\stale environment");
    // The user's file keeps the saver's own name, SPOTS.INI or Lumero32.INI, under
    // appData\Lumero32.
    EXPECT_EQ(SettingsPathForUser(utf8Of(system32 / L"SPOTS.INI")), appData + "\\Lumero32\\SPOTS.INI");
    EXPECT_EQ(SettingsPathForUser(utf8Of(system32 / L"Lumero32.INI")), appData + "\\Lumero32\\Lumero32.INI");
    EXPECT_EQ(std::filesystem::last_write_time(system32), before);
    EXPECT_FALSE(std::filesystem::exists(system32 / L"SPOTS.INI"));
    _wputenv((L"APPDATA=" + knownFolder).c_str());
}

TEST_F(SettingsWin32Test, NonAsciiPathsAndValuesRoundTrip)
{
    // A folder name with a space and non-ASCII characters checks that paths reach the file calls
    // as wide text.
    std::filesystem::path folder = m_folder / pathFromUtf8("ユーザー 設定");
    std::filesystem::create_directory(folder);
    std::string path = utf8Of(folder / pathFromUtf8("ルメロ.INI"));
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "BackBmpFile", "C:\\画像\\海.bmp"));
    // This second write, to another key, must leave the non-ASCII value of the first write intact.
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "Speed", "30"));
    EXPECT_EQ(ReadProfileEntry(path, "Lumero32", "BackBmpFile"), "C:\\画像\\海.bmp");
    // Listing the folder shows the file was made under its real name and that no temporary file
    // stays.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(utf8Of(entry.path().filename()));
    EXPECT_EQ(names, Names { "ルメロ.INI" });
}

TEST_F(SettingsWin32Test, ReadOnlyFileIsReadButNeverWritten)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    // The read-only attribute must block the write but not the read; it is cleared again before
    // readFile checks the content.
    setAttributes(path, FILE_ATTRIBUTE_READONLY);
    EXPECT_EQ(ReadProfileEntry(path, "Lumero32", "Speed"), "1");
    EXPECT_FALSE(WriteProfileEntry(path, "Lumero32", "Speed", "2"));
    setAttributes(path, FILE_ATTRIBUTE_NORMAL);
    EXPECT_EQ(readFile(path), "[Lumero32]\nSpeed=1\n");
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(SettingsWin32Test, ReplacementKeepsTheFileAttributes)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    setAttributes(path, FILE_ATTRIBUTE_HIDDEN);
    // Some file systems drop the hidden attribute, so the test is skipped there instead of
    // failing.
    if (!(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN))
        GTEST_SKIP() << "this file system keeps no attributes";
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "Speed", "2"));
    EXPECT_EQ(readFile(path), "[Lumero32]\nSpeed=2\n");
    // The write replaces the file, so the hidden attribute must survive that replacement.
    EXPECT_TRUE(attributesOf(path) & FILE_ATTRIBUTE_HIDDEN);
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(SettingsWin32Test, FileLockedByAnotherProgramFailsWithoutHarm)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    // Share mode 0 denies any other open of the file, so both calls below fail to open it and must
    // leave it unchanged.
    HANDLE lock = ::CreateFileW(pathFromUtf8(path).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(lock, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(ReadProfileEntry(path, "Lumero32", "Speed"));
    EXPECT_FALSE(WriteProfileEntry(path, "Lumero32", "Speed", "2"));
    ::CloseHandle(lock);
    EXPECT_EQ(readFile(path), "[Lumero32]\nSpeed=1\n");
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

// A character of the ANSI code page beyond ASCII, as UTF-8 and as that code
// page's bytes; nothing when the code page has none of these.
struct AnsiSample {
    std::string utf8;
    std::string ansi;
};

// Returns the first candidate that the ANSI code page encodes without loss and with bytes unlike
// its UTF-8, so an ANSI file can be told apart from a UTF-8 one.
std::optional<AnsiSample> ansiSample()
{
    const std::pair<const wchar_t*, const char*> candidates[] = { { L"海", "海" }, { L"é", "é" }, { L"ж", "ж" } };
    for (auto [wide, utf8] : candidates) {
        BOOL lossy = FALSE;
        char bytes[8] = {};
        // WC_NO_BEST_FIT_CHARS together with the lossy flag rejects a character the code page
        // would only approximate. Each candidate is a single wide unit, so one unit is converted.
        int n = ::WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide, 1, bytes, sizeof bytes, nullptr, &lossy);
        // On a UTF-8 code page the bytes equal the UTF-8 form, so every candidate is skipped and
        // the result is nullopt.
        if (n > 0 && !lossy && std::string(bytes, size_t(n)) != utf8)
            return AnsiSample { utf8, std::string(bytes, size_t(n)) };
    }
    return std::nullopt;
}

// Builds UTF-16 little-endian text behind the byte order mark \xFF\xFE, low byte first. wchar_t is
// 16 bits on Windows, so each character of text is one UTF-16 unit.
std::string utf16Of(const std::wstring& text)
{
    std::string bytes = "\xFF\xFE";
    for (wchar_t unit : text) {
        bytes.push_back(char(unit & 0xFF));
        bytes.push_back(char(unit >> 8));
    }
    return bytes;
}

// Files in each encoding that the system's profile calls or an editor write:
// read as what they are, and written back the same way.
TEST_F(SettingsWin32Test, FilesInEachEncodingReadAndKeepTheirEncoding)
{
    struct Case {
        const char* name;
        std::string before;
        std::string value; // BackBmpFile as UTF-8
        std::string after; // after Speed=2 is written
    };
    // Each case is read, written with Speed=2, compared byte for byte and read again, so a file's
    // encoding and line ends must survive a write.
    std::vector<Case> cases = {
        { "UTF-8", "[Lumero32]\nBackBmpFile=C:\\海.bmp\n", "C:\\海.bmp",
            "[Lumero32]\nBackBmpFile=C:\\海.bmp\nSpeed=2\n" },
        { "UTF-8 with mark", "\xEF\xBB\xBF[Lumero32]\nBackBmpFile=海\n", "海",
            "\xEF\xBB\xBF[Lumero32]\nBackBmpFile=海\nSpeed=2\n" },
        { "UTF-16", utf16Of(L"[Lumero32]\r\nBackBmpFile=C:\\海.bmp\r\n"), "C:\\海.bmp",
            utf16Of(L"[Lumero32]\r\nBackBmpFile=C:\\海.bmp\r\nSpeed=2\r\n") },
    };
    // The ANSI case is added only when ansiSample finds a character. On a UTF-8 code page its
    // absence is expected; on any other it is reported as a failure.
    if (std::optional<AnsiSample> sample = ansiSample())
        cases.push_back({ "ANSI", "[Lumero32]\r\nBackBmpFile=C:\\" + sample->ansi + ".bmp\r\n",
            "C:\\" + sample->utf8 + ".bmp", "[Lumero32]\r\nBackBmpFile=C:\\" + sample->ansi + ".bmp\r\nSpeed=2\r\n" });
    else if (::GetACP() != CP_UTF8)
        ADD_FAILURE() << "no test character for ANSI code page " << ::GetACP();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string path = pathOf("SPOTS.INI");
        writeFile(path, c.before);
        EXPECT_EQ(ReadProfileEntry(path, "Lumero32", "BackBmpFile"), c.value);
        ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "Speed", "2"));
        EXPECT_EQ(readFile(path), c.after);
        EXPECT_EQ(ReadProfileEntry(path, "Lumero32", "BackBmpFile"), c.value);
    }
}

// A path that the ANSI code page cannot hold turns the file into UTF-16, and
// what was there before still reads the same.
TEST_F(SettingsWin32Test, TextBeyondTheAnsiCodePageMakesTheFileUtf16)
{
    // A UTF-8 code page holds every path, so no switch to UTF-16 would happen to be seen.
    if (::GetACP() == CP_UTF8)
        GTEST_SKIP() << "the ANSI code page is UTF-8 and holds every character";
    std::optional<AnsiSample> sample = ansiSample();
    ASSERT_TRUE(sample) << "no test character for ANSI code page " << ::GetACP();
    const std::string beyond = "C:\\☃\\𝄞.bmp"; // no ANSI code page has these
    std::string path = pathOf("SPOTS.INI");
    // The existing value is stored in ANSI bytes, so reading it as UTF-8 after the switch shows
    // the old text was converted, not copied byte for byte.
    writeFile(path, "[Lumero32]\r\nWaveName=" + sample->ansi + ".wav\r\n");
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "BackBmpFile", beyond));
    // The little-endian byte order mark at the start shows the whole file was rewritten as UTF-16.
    EXPECT_TRUE(readFile(path).starts_with("\xFF\xFE"));
    EXPECT_EQ(ReadProfileEntry(path, "Lumero32", "BackBmpFile"), beyond);
    EXPECT_EQ(ReadProfileEntry(path, "Lumero32", "WaveName"), sample->utf8 + ".wav");
}

} // namespace
