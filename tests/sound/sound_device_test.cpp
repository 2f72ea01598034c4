// Without a sound device: the sound library's ALSA backend opens without
// touching a device, so the first meeting's sound is where the missing device
// shows. From then on no meeting tries again, and none of the audio
// library's own error lines reach standard error.

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <glob.h>
#include <sstream>
#include <thread>
#include <unistd.h>

#include "platform/sound/sound.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace {

std::atomic<int> deviceOpenings { 0 };

} // namespace

// Every opening of an ALSA device by the sound library's backend passes here
// (the test program exports it, so it stands before the ALSA library's own)
// and is counted before it goes on to the real one.
extern "C" __attribute__((visibility("default"))) int snd_pcm_open(void** pcm, const char* name, int stream, int mode)
{
    ++deviceOpenings;
    // The backend loaded the ALSA library for itself, out of the program's
    // own scope: the real function is looked up there.
    using Open = int (*)(void**, const char*, int, int);
    void* alsa = dlopen("libasound.so.2", RTLD_NOW | RTLD_NOLOAD);
    const auto real = alsa != nullptr ? reinterpret_cast<Open>(dlsym(alsa, "snd_pcm_open")) : nullptr;
    const int result = real != nullptr ? real(pcm, name, stream, mode) : -2;
    if (alsa != nullptr)
        dlclose(alsa);
    EXPECT_NE(real, nullptr) << "the ALSA library's own snd_pcm_open was not found";
    return result;
}

namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

bool alsaBackendInstalled()
{
    glob_t found {};
    const bool any = glob("/usr/lib/*/libcanberra-0.30/libcanberra-alsa.so", 0, nullptr, &found) == 0;
    globfree(&found);
    return any || fs::exists("/usr/lib/libcanberra-0.30/libcanberra-alsa.so");
}

// Standard error goes to a file while it lives.
class CapturedStderr {
public:
    explicit CapturedStderr(const fs::path& file)
        : m_file(file)
        , m_saved(dup(STDERR_FILENO))
    {
        std::fflush(stderr);
        std::FILE* target = std::fopen(file.c_str(), "w");
        dup2(fileno(target), STDERR_FILENO);
        std::fclose(target);
    }
    ~CapturedStderr() { restore(); }
    CapturedStderr(const CapturedStderr&) = delete;
    CapturedStderr& operator=(const CapturedStderr&) = delete;

    std::string restore()
    {
        if (m_saved >= 0) {
            std::fflush(stderr);
            dup2(m_saved, STDERR_FILENO);
            close(m_saved);
            m_saved = -1;
        }
        std::ifstream in(m_file);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

private:
    fs::path m_file;
    int m_saved;
};

TEST(SoundWithoutDeviceTest, TheFirstFailureEndsSoundQuietly)
{
    if (!alsaBackendInstalled())
        GTEST_SKIP() << "libcanberra's ALSA backend is not installed";
    const test_support::TempFolder temp("lumero-no-device");
    const fs::path& folder = temp.path();
    // ALSA with a configuration that names no device at all, and the sound
    // library on ALSA alone, as where its PulseAudio backend is not installed.
    std::ofstream(folder / "asound.conf") << "";
    const test_support::ScopedEnvironment alsaConfig("ALSA_CONFIG_PATH", (folder / "asound.conf").string());
    const test_support::ScopedEnvironment driver("CANBERRA_DRIVER", "alsa");
    // A sound file that plays, so that only the device can fail: a tenth of
    // a second of silence, 8 kHz mono 16-bit.
    const std::string tone = (folder / "tone.wav").string();
    {
        std::ofstream wav(tone, std::ios::binary);
        const auto put = [&wav](uint32_t value, int bytes) {
            for (int i = 0; i < bytes; ++i)
                wav.put(static_cast<char>((value >> (8 * i)) & 0xFF));
        };
        constexpr uint32_t Samples = 800;
        wav << "RIFF";
        put(36 + Samples * 2, 4);
        wav << "WAVEfmt ";
        put(16, 4), put(1, 2), put(1, 2), put(8000, 4), put(16000, 4), put(2, 2), put(16, 2);
        wav << "data";
        put(Samples * 2, 4);
        for (uint32_t i = 0; i < Samples; ++i)
            put(0, 2);
    }

    std::string errors;
    {
        CapturedStderr captured(folder / "stderr.txt");
        platform::Sound sound;
        sound.playNoStop(tone.c_str());
        const auto deadline = std::chrono::steady_clock::now() + 10s;
        while ((sound.isPlaying() || deviceOpenings == 0) && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(1ms);
        const int afterFirst = deviceOpenings;
        for (int meeting = 0; meeting < 50; ++meeting) {
            sound.playNoStop(tone.c_str());
            EXPECT_FALSE(sound.isPlaying()) << "a request was taken after the device was found missing";
        }
        sound.stop();
        errors = captured.restore();
        EXPECT_GE(afterFirst, 1) << "the first meeting never tried the device";
        EXPECT_EQ(deviceOpenings, afterFirst) << "a later meeting tried the device again";
    }
    EXPECT_EQ(errors, "") << "the audio library's messages reached standard error";
}

} // namespace
