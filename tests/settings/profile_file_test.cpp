#include "settings/profile_file.h"

#include "settings/file_text.h"
#include "temp_folder.h"

#include <csignal>
#include <functional>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using namespace std::string_literals;
using ProfileFileTest = TempFolderTest;
using Names = std::vector<std::string>;

const std::string Sample = "\xEF\xBB\xBF; kept\r\n[Other]\r\nSpeed=1\r\n[LUMERO32]\r\n speed = 5 \r\nx\0y\r\n"s;

TEST_F(ProfileFileTest, ReadOfAMissingFileCreatesNothing)
{
    EXPECT_FALSE(readProfileString(pathOf("SPOTS.INI"), "Lumero32", "Speed"));
    EXPECT_EQ(folderNames(), Names {});
}

TEST_F(ProfileFileTest, WriteCreatesTheFileAndReadsBack)
{
    std::string path = pathOf("SPOTS.INI");
    ASSERT_TRUE(writeProfileString(path, "Lumero32", "Speed", "20"));
    ASSERT_TRUE(writeProfileString(path, "Lumero32", "WaveFile", "/home/ユーザー/音.wav"));
    EXPECT_EQ(readFile(path), "[Lumero32]\nSpeed=20\nWaveFile=/home/ユーザー/音.wav\n");
    EXPECT_EQ(readProfileString(path, "lumero32", "wavefile"), "/home/ユーザー/音.wav");
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(ProfileFileTest, WriteReplacesOneValueAndKeepsEverythingElse)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, Sample);
    ::chmod(path.c_str(), 0640);
    ASSERT_TRUE(writeProfileString(path, "Lumero32", "Speed", "30"));
    ASSERT_TRUE(writeProfileString(path, "Lumero32", "Size", "100"));
    EXPECT_EQ(readFile(path),
        "\xEF\xBB\xBF; kept\r\n[Other]\r\nSpeed=1\r\n[LUMERO32]\r\n speed = 30\r\nSize=100\r\nx\0y\r\n"s);
    struct stat info;
    ASSERT_EQ(::stat(path.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0640u);
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(ProfileFileTest, WriteThroughASymbolicLinkKeepsTheLink)
{
    std::string target = pathOf("real.ini");
    std::string link = pathOf("SPOTS.INI");
    writeFile(target, "[Lumero32]\nSpeed=1\n");
    std::filesystem::create_symlink(target, link);
    ASSERT_TRUE(writeProfileString(link, "Lumero32", "Speed", "2"));
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    EXPECT_EQ(readFile(target), "[Lumero32]\nSpeed=2\n");
}

TEST_F(ProfileFileTest, AHugeLineIsReadAndKept)
{
    std::string path = pathOf("SPOTS.INI");
    std::string huge(8 << 20, 'x');
    writeFile(path, huge + "\n[Lumero32]\nSpeed=7");
    EXPECT_EQ(readProfileString(path, "Lumero32", "Speed"), "7");
    ASSERT_TRUE(writeProfileString(path, "Lumero32", "Size", "1"));
    EXPECT_EQ(readFile(path), huge + "\n[Lumero32]\nSpeed=7\nSize=1\n");
}

// Paths where nothing can be read or written: reads give nothing at once,
// writes fail and leave what is there.
TEST_F(ProfileFileTest, UnusablePathsFailWithoutHarm)
{
    std::filesystem::create_directory(pathOf("folder.INI"));
    writeFile(pathOf("plain"), "x");
    ASSERT_EQ(::mkfifo(pathOf("pipe.INI").c_str(), 0600), 0);
    std::filesystem::create_symlink(pathOf("nowhere"), pathOf("dangling.INI"));
    const char* names[] = { "folder.INI", "plain/SPOTS.INI", "pipe.INI", "missing/SPOTS.INI", "dangling.INI" };
    for (const char* name : names) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(readProfileString(pathOf(name), "Lumero32", "Speed"));
        EXPECT_FALSE(writeProfileString(pathOf(name), "Lumero32", "Speed", "1"));
    }
    EXPECT_EQ(folderNames(), (Names { "dangling.INI", "folder.INI", "pipe.INI", "plain" }));
    EXPECT_TRUE(std::filesystem::is_empty(pathOf("folder.INI")));
}

TEST_F(ProfileFileTest, FileTooLargeIsNeitherReadNorRewritten)
{
    std::string path = pathOf("SPOTS.INI");
    writeFile(path, "[Lumero32]\nSpeed=1\n");
    std::filesystem::resize_file(path, MaxFileTextBytes + 1); // sparse, costs no disk
    EXPECT_FALSE(readProfileString(path, "Lumero32", "Speed"));
    EXPECT_FALSE(writeProfileString(path, "Lumero32", "Speed", "2"));
    EXPECT_EQ(std::filesystem::file_size(path), MaxFileTextBytes + 1);
}

TEST_F(ProfileFileTest, WriteThatFailsMidwayLeavesTheOriginal)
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
    bool written = writeProfileString(path, "Lumero32", "WaveFile", std::string(100, 'w'));
    ::setrlimit(RLIMIT_FSIZE, &saved);
    std::signal(SIGXFSZ, previousHandler);
    EXPECT_FALSE(written);
    EXPECT_EQ(readFile(path), original);
    EXPECT_EQ(folderNames(), Names { "SPOTS.INI" });
}

TEST_F(ProfileFileTest, PermissionsAreHonoured)
{
    if (runsAsRoot())
        GTEST_SKIP() << "file permissions do not bind root";
    std::string unreadable = pathOf("unreadable.INI");
    std::string readOnly = pathOf("readonly.INI");
    writeFile(unreadable, "[Lumero32]\nSpeed=1\n");
    writeFile(readOnly, "[Lumero32]\nSpeed=1\n");
    ::chmod(unreadable.c_str(), 0200);
    ::chmod(readOnly.c_str(), 0444);
    EXPECT_FALSE(readProfileString(unreadable, "Lumero32", "Speed"));
    EXPECT_FALSE(writeProfileString(unreadable, "Lumero32", "Speed", "2"));
    EXPECT_FALSE(writeProfileString(readOnly, "Lumero32", "Speed", "2"));
    EXPECT_EQ(readFile(readOnly), "[Lumero32]\nSpeed=1\n");

    ::chmod(m_folder.c_str(), 0500);
    EXPECT_FALSE(writeProfileString(pathOf("new.INI"), "Lumero32", "Speed", "2"));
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
TEST_F(ProfileFileTest, AWritableFileInAReadOnlyFolderIsRewrittenInPlace)
{
    std::string writable = pathOf("SPOTS.INI");
    std::string readOnly = pathOf("readonly.INI");
    writeFile(writable, "; mine\n[Lumero32]\nSpeed=1\nSize=180\n");
    writeFile(readOnly, "[Lumero32]\nSpeed=1\n");
    ::chmod(writable.c_str(), 0646);
    ::chmod(readOnly.c_str(), 0444);
    ::chmod(m_folder.c_str(), 0555);

    EXPECT_TRUE(asUnprivilegedUser([&] { return writeProfileString(writable, "Lumero32", "Speed", "30"); }));
    EXPECT_TRUE(asUnprivilegedUser([&] { return writeProfileString(writable, "Lumero32", "Size", "2"); }));
    EXPECT_FALSE(asUnprivilegedUser([&] { return writeProfileString(readOnly, "Lumero32", "Speed", "2"); }));
    EXPECT_FALSE(asUnprivilegedUser([&] { return writeProfileString(pathOf("new.INI"), "Lumero32", "Speed", "2"); }));

    EXPECT_EQ(readFile(writable), "; mine\n[Lumero32]\nSpeed=30\nSize=2\n");
    EXPECT_EQ(readFile(readOnly), "[Lumero32]\nSpeed=1\n");
    EXPECT_EQ(folderNames(), (Names { "SPOTS.INI", "readonly.INI" }));
}

} // namespace
