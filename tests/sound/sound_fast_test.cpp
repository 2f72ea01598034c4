/*
 * Checks the sound layer without a running sound server. It covers how a sound name is resolved
 * against an ordered list of folders and which folders that list holds. It also checks that
 * platform::Sound returns promptly and does not report playing when no server answers, when the
 * name is null or empty, or when memory for a request runs out. SoundPathTest builds a folder tree
 * for each process before each test and deletes it afterwards. The memory test runs in a forked
 * child, so its lowered address-space limit never reaches the test runner.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "platform/sound/sound.h"
#include "platform/sound/sound_path.h"
#include "tests/sanitizers/sanitizer_build.h"
#include "tests/support/scoped_environment.h"

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

class SoundPathTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The process id in the folder name keeps parallel test processes from sharing or deleting
        // each other's tree.
        root = fs::temp_directory_path() / ("lumero-sound-path-" + std::to_string(getpid()));
        // shared/Tada.wav is made a folder, so a directory with the looked-up name must be passed
        // over in favour of the regular file program/Tada.wav.
        for (const char* folder : { "current", "program", "shared", "shared/Tada.wav" })
            fs::create_directories(root / folder);
        std::ofstream(root / "current" / "here.wav") << "x";
        std::ofstream(root / "program" / "here.wav") << "x";
        std::ofstream(root / "program" / "Tada.wav") << "x";
        std::ofstream(root / "shared" / "theme.wav") << "x";
        // theme.wav.bak sits where program/theme.wav is missing, so only an exact name may match
        // and the lookup must go on to shared.
        std::ofstream(root / "program" / "theme.wav.bak") << "x";
        fs::create_directories(root / "program" / "sub");
        std::ofstream(root / "program" / "sub" / "deep.wav") << "x";
    }
    void TearDown() override { fs::remove_all(root); }

    fs::path root;
};

TEST_F(SoundPathTest, RelativeNamesAreLookedUpInTheFoldersInOrder)
{
    // Order matters here: here.wav exists in both current and program, and the case expects the
    // copy in current.
    std::vector<fs::path> folders = { root / "current", root / "program", root / "shared" };
    struct Case {
        const char* what;
        std::string name;
        std::string expected;
    } cases[] = {
        { "first folder wins", "here.wav", (root / "current" / "here.wav").string() },
        { "a folder of that name is skipped", "Tada.wav", (root / "program" / "Tada.wav").string() },
        { "found in the last folder", "theme.wav", (root / "shared" / "theme.wav").string() },
        { "a relative path with a folder", "sub/deep.wav", (root / "program" / "sub" / "deep.wav").string() },
        { "found nowhere stays as given", "nowhere.wav", "nowhere.wav" },
        { "names are case-sensitive", "tada.wav", "tada.wav" },
        { "absolute stays as given", "/no/such/file.wav", "/no/such/file.wav" },
        { "empty stays empty", "", "" },
    };
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Names found in no folder, absolute paths and the empty string are expected back
        // unchanged, never joined to a folder.
        EXPECT_EQ(platform::ResolveSoundPath(row.name, folders), row.expected);
    }
}

TEST(SoundSearchFoldersTest, CurrentDirectoryThenProgramFolderThenSystemSounds)
{
    auto folders = platform::SoundSearchFolders();
    // Exactly three folders are expected, in order: the working directory, the folder of the
    // running executable read through /proc/self/exe, and /usr/share/sounds.
    ASSERT_EQ(folders.size(), 3u);
    EXPECT_EQ(folders[0], fs::current_path());
    EXPECT_EQ(folders[1], fs::read_symlink("/proc/self/exe").parent_path());
    EXPECT_EQ(folders[2], fs::path("/usr/share/sounds"));
}

// Without any sound server every call returns and nothing stays pending.
TEST(SoundWithoutServerTest, CallsDoNothingAndNothingStaysPlaying)
{
    // Points PulseAudio clients at a socket that does not exist, so every connection attempt
    // fails; the variable is restored when noServer goes out of scope.
    const test_support::ScopedEnvironment noServer("PULSE_SERVER", "unix:/nonexistent/lumero-no-server");
    {
        platform::Sound sound;
        sound.playNoStop("/usr/share/sounds/freedesktop/stereo/bell.oga");
        // Up to five seconds are allowed for the failed attempt to finish, polling every
        // millisecond.
        auto deadline = std::chrono::steady_clock::now() + 5s;
        while (sound.isPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        EXPECT_FALSE(sound.isPlaying());
        // Each of fifty later requests, as many as a second of frames at 50 a second, must leave
        // isPlaying false at once, with no wait.
        for (int frame = 0; frame < 50; ++frame) {
            sound.playNoStop("missing.wav");
            EXPECT_FALSE(sound.isPlaying()) << "a request was taken after the server was found missing";
        }
        sound.stop();
    }
}

TEST(SoundWithoutServerTest, EmptyOrNullNameRequestsNothing)
{
    platform::Sound sound;
    // Both a null pointer and an empty string are expected to be ignored without starting
    // anything.
    sound.playNoStop(nullptr);
    sound.playNoStop("");
    EXPECT_FALSE(sound.isPlaying());
    sound.stop();
}

// With no room left for a worker thread's stack or for a copy of the name,
// a request is dropped: it neither raises nor counts as playing.
TEST(SoundTest, ARequestThatCannotBeMadeIsDropped)
{
    // The test is skipped in shadow-memory sanitizer builds, because the sanitizer's own large
    // address-space reservation would also count against the limit set below.
    LUMERO_SKIP_UNDER_SHADOW_MEMORY_SANITIZER();
    // The limit is set only in the child, so the parent keeps its normal address space; the result
    // comes back only through the exit status.
    pid_t child = ::fork();
    if (child == 0) {
        // A 64 MiB name (64 << 20 bytes) is allocated before the limit is set, so copying it would
        // need another 64 MiB that the limit leaves no room for.
        std::string longName(size_t(64) << 20, 'w');
        rlimit limit {};
        ::getrlimit(RLIMIT_AS, &limit);
        std::ifstream status("/proc/self/status");
        std::string line;
        while (std::getline(status, line))
            if (line.rfind("VmSize:", 0) == 0)
                limit.rlim_cur = rlim_t(std::stoull(line.substr(7))) * 1024 + (rlim_t(1) << 20);
        ::setrlimit(RLIMIT_AS, &limit);
        // The first request needs a 64 MiB copy and the second only a thread stack, so each makes
        // a different allocation fail; _exit keeps the forked child from running the parent's exit
        // handlers.
        try {
            platform::Sound sound;
            sound.playNoStop(longName.c_str());
            bool droppedCopy = !sound.isPlaying();
            sound.playNoStop("Tada.wav");
            bool droppedThread = !sound.isPlaying();
            ::_exit(droppedCopy && droppedThread ? 0 : 2);
        } catch (...) {
            ::_exit(1);
        }
    }
    int status = 0;
    // The child must have exited normally, so a crash or a signal in it fails the test instead of
    // being read as an exit code.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the request raised; 2: a request counted as playing";
}

} // namespace
