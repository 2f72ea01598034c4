// The settings on a POSIX system: the program file, and the file layer's
// permissions, links, pipes and limits.

#include "settings/profile_file.h"
#include "settings/settings.h"
#include "settings/settings_location.h"
#include "tests/support/scoped_environment.h"

#include "platform/files/file_text.h"
#include "platform/files/settings_place.h"
#include "temp_folder.h"

#include <csignal>
#include <cstdlib>
#include <functional>
#include <optional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using ProfileFilePosixTest = TempFolderTest;
using Names = std::vector<std::string>;

bool runsAsRoot() { return ::geteuid() == 0; }

TEST(SettingsPathPosixTest, RunningProgramUsesItsOwnFile)
{
    // This test program has no extension, so ".INI" is simply appended.
    std::string program = std::filesystem::canonical("/proc/self/exe").string();
    EXPECT_EQ(SettingsPath(), program + ".INI");
}

TEST_F(ProfileFilePosixTest, ReplacementKeepsThePermissions)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(WriteProfileEntry(path, "Lumero32", "Speed", "30"));
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(ProfileFilePosixTest, WriteThroughASymbolicLinkKeepsTheLink)
{
    std::string target = pathOf("real.ini");
    std::string link = pathOf("SPOTS.INI");
    writeFile(target, "[Lumero32]\nSpeed=1\n");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(WriteProfileEntry(link, "Lumero32", "Speed", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(target), "[Lumero32]\nSpeed=2\n");
}

// A pipe and a link into a folder that does not exist: reads give nothing
// at once, writes fail and leave what is there.
TEST_F(ProfileFilePosixTest, PipesAndLinksIntoNoFolderFailWithoutHarm)
{
    ASSERT_EQ(::mkfifo(pathOf("pipe.INI").c_str(), 0600), 0);
    std::filesystem::create_symlink(pathOf("nowhere/SPOTS.INI"), pathOf("dangling.INI"));
    std::filesystem::create_symlink("loop.INI", pathOf("loop.INI"));
    for (const char* name : { "pipe.INI", "dangling.INI", "loop.INI" }) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(ReadProfileEntry(pathOf(name), "Lumero32", "Speed"));
        EXPECT_FALSE(WriteProfileEntry(pathOf(name), "Lumero32", "Speed", "1"));
    }
    EXPECT_EQ(folderNames(), (Names { "dangling.INI", "loop.INI", "pipe.INI" }));
}

// A link to a settings file that does not exist yet, directly or through a
// second link, absolute or relative: the save creates the file where the
// links lead, and they stay links.
TEST_F(ProfileFilePosixTest, ALinkToAFileNotYetThereIsSavedToItsTarget)
{
    std::filesystem::create_directory(pathOf("kept"));
    std::filesystem::create_symlink(pathOf("kept/real.INI"), pathOf("direct.INI"));
    std::filesystem::create_symlink("kept/second.INI", pathOf("relative.INI"));
    std::filesystem::create_symlink("third.INI", pathOf("kept/second.INI"));
    const struct {
        const char* link;
        const char* target;
    } cases[] = { { "direct.INI", "kept/real.INI" }, { "relative.INI", "kept/third.INI" } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.link);
        EXPECT_FALSE(ReadProfileEntry(pathOf(c.link), "Lumero32", "Speed"));
        ASSERT_TRUE(WriteProfileEntry(pathOf(c.link), "Lumero32", "Speed", "7"));
        EXPECT_TRUE(std::filesystem::is_symlink(pathOf(c.link)));
        EXPECT_EQ(readFile(pathOf(c.target)), "[Lumero32]\nSpeed=7\n");
        EXPECT_EQ(ReadProfileEntry(pathOf(c.link), "Lumero32", "Speed"), "7");
    }
    EXPECT_TRUE(std::filesystem::is_symlink(pathOf("kept/second.INI")));
}

TEST_F(ProfileFilePosixTest, WriteThatFailsMidwayLeavesTheOriginal)
{
    // A file size limit below the new text makes writing the temporary file
    // fail after it was created; the original must survive and the temporary
    // file must go.
    std::string path = pathOf("SPOTS.INI");
    std::string original = "[Lumero32]\nSpeed=1\n";
    writeFile(path, original);
    struct rlimit saved;
    ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
    auto previousHandler = std::signal(SIGXFSZ, SIG_IGN);
    struct rlimit small = saved;
    small.rlim_cur = 64;
    ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
    bool written = WriteProfileEntry(path, "Lumero32", "WaveFile", std::string(100, 'w'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(ProfileFilePosixTest, PermissionsAreHonoured)
{
    if (runsAsRoot())
        GTEST_SKIP() << "file permissions do not bind root";
    std::string unreadable = pathOf("unreadable.INI");
    std::string readOnly = pathOf("readonly.INI");
    writeFile(unreadable, "[Lumero32]\nSpeed=1\n");
    writeFile(readOnly, "[Lumero32]\nSpeed=1\n");
    ::chmod(unreadable.c_str(), 0200);
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_FALSE(ReadProfileEntry(unreadable, "Lumero32", "Speed"));
    EXPECT_FALSE(WriteProfileEntry(unreadable, "Lumero32", "Speed", "2"));
    EXPECT_FALSE(WriteProfileEntry(readOnly, "Lumero32", "Speed", "2"));
    EXPECT_EQ(readFile(readOnly), "[Lumero32]\nSpeed=1\n");

    ::chmod(m_folder.c_str(), 0500);
    EXPECT_FALSE(WriteProfileEntry(pathOf("new.INI"), "Lumero32", "Speed", "2"));
    ::chmod(m_folder.c_str(), 0700);
    EXPECT_FALSE(std::filesystem::exists(pathOf("new.INI")));
}

// Runs `body` as a user that file permissions bind: as root, in a child
// process that takes the "nobody" user first. The body's result is the
// child's exit status.
bool asUnprivilegedUser(const std::function<bool()>& body)
{
    if (::geteuid() != 0)
        return body();
    pid_t child = ::fork();
    if (child == 0) {
        bool dropped = ::setgid(65534) == 0 && ::setuid(65534) == 0;
        ::_exit(dropped && body() ? 0 : 1);
    }
    int status = 0;
    return child > 0 && ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// A folder the user may not write, holding a settings file the user may
// write (rewritten in place), a read-only one and none at all.
TEST_F(ProfileFilePosixTest, AWritableFileInAReadOnlyFolderIsRewrittenInPlace)
{
    std::string writable = pathOf("SPOTS.INI");
    std::string readOnly = pathOf("readonly.INI");
    writeFile(writable, "; mine\n[Lumero32]\nSpeed=1\nSize=180\n");
    writeFile(readOnly, "[Lumero32]\nSpeed=1\n");
    ::chmod(writable.c_str(), 0646);
    ::chmod(readOnly.c_str(), 0444);
    ::chmod(m_folder.c_str(), 0555);

    EXPECT_TRUE(asUnprivilegedUser([&] { return WriteProfileEntry(writable, "Lumero32", "Speed", "30"); }));
    EXPECT_TRUE(asUnprivilegedUser([&] { return WriteProfileEntry(writable, "Lumero32", "Size", "2"); }));
    EXPECT_FALSE(asUnprivilegedUser([&] { return WriteProfileEntry(readOnly, "Lumero32", "Speed", "2"); }));
    EXPECT_FALSE(asUnprivilegedUser([&] { return WriteProfileEntry(pathOf("new.INI"), "Lumero32", "Speed", "2"); }));

    EXPECT_EQ(readFile(writable), "; mine\n[Lumero32]\nSpeed=30\nSize=2\n");
    EXPECT_EQ(readFile(readOnly), "[Lumero32]\nSpeed=1\n");
    EXPECT_EQ(folderNames(), (Names { "SPOTS.INI", "readonly.INI" }));
}

// An environment variable set (nothing: unset) for the test's life.
struct ScopedVariable : test_support::ScopedEnvironment {
    ScopedVariable(const char* name, const char* value)
        : ScopedEnvironment(name, value ? std::optional<std::string>(value) : std::nullopt)
    {
    }
};

TEST(UserSettingsFolderTest, XdgConfigHomeElseTheHomeFoldersConfig)
{
    const struct {
        const char* name;
        const char* configHome;
        const char* home;
        std::optional<std::string> expected;
    } cases[] = {
        { "XDG_CONFIG_HOME set", "/x/cfg", "/home/u", "/x/cfg/lumero32" },
        { "XDG_CONFIG_HOME unset", nullptr, "/home/u", "/home/u/.config/lumero32" },
        { "XDG_CONFIG_HOME empty", "", "/home/u", "/home/u/.config/lumero32" },
        { "XDG_CONFIG_HOME relative", "cfg", "/home/u", "/home/u/.config/lumero32" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedVariable configHome("XDG_CONFIG_HOME", c.configHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(platform::UserSettingsFolder(), c.expected);
    }
}

TEST(UserSettingsFolderTest, SystemFoldersAreTheSystemsProgramsAndData)
{
    for (const char* path : { "/usr/libexec/xscreensaver/lumero32.INI", "/usr/local/bin/lumero32.INI", "/usr",
             "/opt/lumero32/lumero32.INI", "/bin/lumero32.INI", "/var/lib/x/lumero32.INI" })
        EXPECT_TRUE(platform::InSystemFolder(path)) << path;
    for (const char* path :
        { "/home/u/bin/lumero32.INI", "/tmp/lumero32.INI", "/usrx/lumero32.INI", "/root/lumero32.INI" })
        EXPECT_FALSE(platform::InSystemFolder(path)) << path;
}

// The program installed for the whole system, run by whoever runs it (root
// included, who may write there): the user's own file, and nothing written.
TEST(SettingsPathPosixTest, ASystemInstalledProgramUsesTheUsersFile)
{
    ScopedVariable configHome("XDG_CONFIG_HOME", nullptr);
    ScopedVariable home("HOME", "/home/someone");
    EXPECT_EQ(
        SettingsPathForUser("/usr/libexec/xscreensaver/lumero32.INI"), "/home/someone/.config/lumero32/lumero32.INI");
    EXPECT_FALSE(std::filesystem::exists("/usr/libexec/xscreensaver/lumero32.INI"));
}

// Another user runs a program from a folder that user may write but does not
// own (as in /tmp): the user's own file, unless a settings file that user may
// write already stands beside the program.
TEST_F(ProfileFilePosixTest, AnotherUsersFolderIsLeftAloneUnlessItsFileIsWritable)
{
    if (!runsAsRoot())
        GTEST_SKIP() << "acting as another user needs root";
    ::chmod(m_folder.c_str(), 0777);
    ScopedVariable configHome("XDG_CONFIG_HOME", "/x/cfg");
    std::string beside = pathOf("lumero32.INI");
    EXPECT_TRUE(asUnprivilegedUser([&] { return SettingsPathForUser(beside) == "/x/cfg/lumero32/lumero32.INI"; }));
    writeFile(beside, "[Lumero32]\n");
    ::chmod(beside.c_str(), 0644);
    EXPECT_TRUE(asUnprivilegedUser([&] { return SettingsPathForUser(beside) == "/x/cfg/lumero32/lumero32.INI"; }));
    ::chmod(beside.c_str(), 0666);
    EXPECT_TRUE(asUnprivilegedUser([&] { return SettingsPathForUser(beside) == beside; }));
    // Root itself owns the folder: the file beside the program.
    EXPECT_EQ(SettingsPathForUser(beside), beside);
}

// UTF-16 as Windows' profile calls write a file that holds text beyond its
// code page, in either byte order after its mark: read as what it is, and
// written back the same way, line ends included. A file whose UTF-16 is
// broken reads as far as it can but is never written, so nothing in it is lost.
TEST_F(ProfileFilePosixTest, Utf16FilesReadAndKeepTheirEncoding)
{
    auto utf16 = [](std::u16string_view text, bool bigEndian) {
        std::string bytes = bigEndian ? "\xFE\xFF" : "\xFF\xFE";
        for (char16_t unit : text) {
            const char high = char(unit >> 8), low = char(unit & 0xFF);
            bytes += bigEndian ? std::string { high, low } : std::string { low, high };
        }
        return bytes;
    };
    const struct {
        const char* name;
        std::string before;
        std::optional<std::string> wave; // WaveFile, as UTF-8
        std::optional<std::string> after; // after Speed=2; none: refused
    } cases[] = {
        { "little-endian", utf16(u"[Lumero32]\r\nWaveFile=C:\\海.wav\r\n", false), "C:\\海.wav",
            utf16(u"[Lumero32]\r\nWaveFile=C:\\海.wav\r\nSpeed=2\r\n", false) },
        { "big-endian", utf16(u"[Lumero32]\nWaveFile=海\n", true), "海",
            utf16(u"[Lumero32]\nWaveFile=海\nSpeed=2\n", true) },
        { "beyond the first plane", utf16(u"[Lumero32]\r\nWaveFile=𝄞.wav\r\nSpeed=1\r\n", false), "𝄞.wav",
            utf16(u"[Lumero32]\r\nWaveFile=𝄞.wav\r\nSpeed=2\r\n", false) },
        { "a unit without its pair", utf16(u"[Lumero32]\r\nWaveFile=a.wav\r\n; \xD800 note\r\n", false), "a.wav",
            std::nullopt },
        { "half a unit at the end", utf16(u"[Lumero32]\r\nWaveFile=a.wav\r\n", false) + "\n", "a.wav", std::nullopt },
        { "the mark alone", "\xFF\xFE", std::nullopt, utf16(u"[Lumero32]\nSpeed=2\n", false) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = pathOf("SPOTS.INI");
        writeFile(path, c.before);
        EXPECT_EQ(ReadProfileEntry(path, "Lumero32", "WaveFile"), c.wave);
        EXPECT_EQ(WriteProfileEntry(path, "Lumero32", "Speed", "2"), c.after.has_value());
        EXPECT_EQ(readFile(path), c.after.value_or(c.before));
    }
}

} // namespace
