// End-to-end: the sound really reaches a sink of a PulseAudio server that the
// test starts itself, recorded from the sink's monitor.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <thread>
#include <unistd.h>

#include "platform/sound/sound.h"
#include "tests/sound/pulse_server.h"
#include "tests/support/scoped_environment.h"

namespace {

using namespace std::chrono_literals;
using soundtest::Loudness;
using soundtest::MeasureLoudness;
using soundtest::MonitorCapture;
using soundtest::PowerShareAt;
using soundtest::PulseServer;

// Frequency of the generated tone; PowerShareAt measures how much of the recorded power lies at
// it.
constexpr double ToneHz = 440;

class SoundTest : public ::testing::Test {
protected:
    // One server serves the whole suite; if either program is missing, server stays null and every
    // test skips in SetUp.
    static void SetUpTestSuite()
    {
        if (!soundtest::HaveProgram("pulseaudio") || !soundtest::HaveProgram("parec"))
            return;
        server = new PulseServer;
        // PULSE_SERVER is set only when the server reports no failure, and it sends every
        // platform::Sound in these tests to this private server.
        if (server->failure().empty())
            serverVariable = new test_support::ScopedEnvironment("PULSE_SERVER", server->address());
    }
    static void TearDownTestSuite()
    {
        // The variable is restored before the server is deleted, so the environment never names a
        // server that is gone; both pointers are reset to null.
        delete serverVariable;
        serverVariable = nullptr;
        delete server;
        server = nullptr;
    }
    void SetUp() override
    {
        if (!server)
            GTEST_SKIP() << "pulseaudio or parec is not installed (scripts/setup.sh installs them)";
        // A server that failed to start fails each test with its message rather than skipping it.
        ASSERT_TRUE(server->failure().empty()) << server->failure();
    }

    // Records from now on; the first samples take a moment to arrive while
    // the null sink finishes a block of its idle latency.
    std::unique_ptr<MonitorCapture> startCapture()
    {
        // A capture that did not start is only an EXPECT failure, so the test goes on and the
        // later checks on the samples show what was missed.
        auto capture = std::make_unique<MonitorCapture>(*server);
        EXPECT_TRUE(capture->started()) << "parec records nothing from the null sink";
        return capture;
    }

    std::filesystem::path tone(double seconds)
    {
        // The duration goes into the name; std::to_string prints six decimals, so tone(0.5) writes
        // tone-0.500000.wav in the server's folder.
        auto path = server->folder() / ("tone-" + std::to_string(seconds) + ".wav");
        soundtest::WriteToneWav(path, ToneHz, seconds);
        return path;
    }

    // Waits until the sound has ended, then a little for the sink to empty.
    static void waitUntilQuiet(const platform::Sound& sound)
    {
        // The ten-second deadline makes a sound that never ends fail the check instead of hanging
        // the test.
        auto deadline = std::chrono::steady_clock::now() + 10s;
        while (sound.isPlaying() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(5ms);
        EXPECT_FALSE(sound.isPlaying()) << "the sound never ended";
        // Without this pause the recording could finish before the tail of the sound reaches the
        // monitor, which would shorten the measured seconds.
        std::this_thread::sleep_for(200ms);
    }

    // Static, so one server lives across all tests of the suite; it is null when pulseaudio or
    // parec is missing.
    static PulseServer* server;
    static test_support::ScopedEnvironment* serverVariable;
};

PulseServer* SoundTest::server = nullptr;
test_support::ScopedEnvironment* SoundTest::serverVariable = nullptr;

TEST_F(SoundTest, ToneReachesTheSinkWhetherNamedAbsoluteOrRelative)
{
    auto path = tone(0.5);
    // Switches the working directory for this test and restores it on scope exit, so the relative
    // case resolves against the tone's folder.
    struct ChangeDirectory {
        std::filesystem::path previous = std::filesystem::current_path();
        explicit ChangeDirectory(const std::filesystem::path& to) { std::filesystem::current_path(to); }
        ~ChangeDirectory() { std::filesystem::current_path(previous); }
    } inFolder(path.parent_path());
    struct Case {
        const char* what;
        std::string name;
    } cases[] = { { "absolute path", path.string() }, { "name relative to the current directory", path.filename() } };
    platform::Sound sound;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        // Each case gets a fresh capture, so each recording holds exactly one playback.
        auto recording = startCapture();
        sound.playNoStop(row.name.c_str());
        waitUntilQuiet(sound);
        auto samples = recording->finish();
        Loudness loudness = MeasureLoudness(samples);
        // The 0.5 s tone must be heard for 0.42 to 0.58 s, as a single burst.
        EXPECT_NEAR(loudness.seconds, 0.5, 0.08);
        EXPECT_EQ(loudness.bursts, 1);
        EXPECT_GT(PowerShareAt(samples, ToneHz), 0.9) << "what was heard is not the 440 Hz tone";
    }
}

TEST_F(SoundTest, RequestsWhilePlayingNeitherRestartNorQueue)
{
    auto capture = startCapture();
    auto path = tone(0.5).string();
    platform::Sound sound;
    // A meeting requests the sound on every frame, as a saver at 50 frames a
    // second does.
    for (int frame = 0; frame < 20; ++frame) {
        sound.playNoStop(path.c_str());
        std::this_thread::sleep_for(20ms);
    }
    waitUntilQuiet(sound);
    // Once it has ended, the next request plays it again.
    sound.playNoStop(path.c_str());
    waitUntilQuiet(sound);

    Loudness loudness = MeasureLoudness(capture->finish());
    // Two 0.5 s bursts are expected, one from the loop and one from the request after it ended,
    // about 1.0 s in all.
    EXPECT_EQ(loudness.bursts, 2);
    EXPECT_NEAR(loudness.seconds, 1.0, 0.12);
}

TEST_F(SoundTest, StopSilencesARunningSound)
{
    auto capture = startCapture();
    auto path = tone(3).string();
    platform::Sound sound;
    sound.playNoStop(path.c_str());
    // Long enough for a sound server slowed by a loaded machine (or a
    // sanitizer) to have started the tone, and far from its 3 s.
    std::this_thread::sleep_for(1000ms);
    // ASSERT stops the test if the tone is not yet playing, since calling stop() then would prove
    // nothing.
    ASSERT_TRUE(sound.isPlaying());
    sound.stop();
    waitUntilQuiet(sound);
    // A further 500 ms lets any sound that carried on after stop() reach the recording.
    std::this_thread::sleep_for(500ms);

    Loudness loudness = MeasureLoudness(capture->finish());
    EXPECT_EQ(loudness.bursts, 1);
    EXPECT_GT(loudness.seconds, 0.1);
    // Between 0.1 and 2.0 s means the tone was heard but cut well before its 3 s.
    EXPECT_LT(loudness.seconds, 2.0) << "the 3 s tone went on after stop()";
}

TEST_F(SoundTest, DestroyingTheObjectEndsItsSound)
{
    auto capture = startCapture();
    auto path = tone(3).string();
    {
        platform::Sound sound;
        sound.playNoStop(path.c_str());
        // Leaving this scope destroys the Sound about 300 ms into the 3 s tone.
        std::this_thread::sleep_for(300ms);
    }
    std::this_thread::sleep_for(800ms);
    Loudness loudness = MeasureLoudness(capture->finish());
    // Had the tone run on after destruction, about 1.1 s would be heard over the 300 ms plus 800
    // ms waited; under 1.0 s shows it ended.
    EXPECT_LT(loudness.seconds, 1.0);
}

TEST_F(SoundTest, FileThatCannotBePlayedGivesTheDefaultSoundOrNothing)
{
    // The file begins with RIFF but holds no sound data.
    auto garbage = server->folder() / "garbage.wav";
    std::ofstream(garbage) << "RIFF this is no sound at all";
    struct Case {
        const char* what;
        std::string name;
    } cases[] = { { "missing file", (server->folder() / "missing.wav").string() },
        { "not a sound file", garbage.string() }, { "a folder", server->folder().string() } };
    // The fallback bell is required only where the desktop theme's file exists; elsewhere silence
    // also passes.
    bool themeInstalled = std::filesystem::exists("/usr/share/sounds/freedesktop/stereo/bell.oga");
    platform::Sound sound;
    for (const auto& row : cases) {
        SCOPED_TRACE(row.what);
        auto recording = startCapture();
        sound.playNoStop(row.name.c_str());
        waitUntilQuiet(sound);
        auto samples = recording->finish();
        if (themeInstalled) {
            EXPECT_GT(MeasureLoudness(samples).seconds, 0.05) << "the desktop's bell did not sound";
        }
        // In every case less than half the power may lie at 440 Hz, so none of the tone files in
        // the server's folder was played instead.
        EXPECT_LT(PowerShareAt(samples, ToneHz), 0.5);
    }
}

} // namespace
