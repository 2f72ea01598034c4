// What a frame pays for requesting the meeting sound, with and without a
// sound server. Run by hand: build-*/sound_bench.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "platform/sound/sound.h"
#include "tests/sound/pulse_server.h"

namespace {

using namespace std::chrono_literals;

void waitUntilQuiet(const platform::Sound& sound)
{
    auto deadline = std::chrono::steady_clock::now() + 5s;
    while (sound.isPlaying() && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
}

struct Server {
    soundtest::PulseServer server;
    std::string tone;
    Server()
    {
        setenv("PULSE_SERVER", server.address().c_str(), 1);
        tone = (server.folder() / "tone.wav").string();
        soundtest::WriteToneWav(tone, 440, 30);
    }
};

Server& sharedServer()
{
    static Server server;
    return server;
}

// The common case during a meeting: the sound already plays.
void BM_PlayNoStopWhilePlaying(benchmark::State& state)
{
    auto& server = sharedServer();
    if (!server.server.failure().empty()) {
        state.SkipWithError(server.server.failure().c_str());
        return;
    }
    platform::Sound sound;
    sound.playNoStop(server.tone.c_str());
    for (auto _ : state)
        sound.playNoStop(server.tone.c_str());
    sound.stop();
}
BENCHMARK(BM_PlayNoStopWhilePlaying);

// The request that starts a sound: only the caller's share, not the worker's.
void BM_PlayNoStopStartingASound(benchmark::State& state)
{
    auto& server = sharedServer();
    if (!server.server.failure().empty()) {
        state.SkipWithError(server.server.failure().c_str());
        return;
    }
    platform::Sound sound;
    sound.playNoStop(server.tone.c_str()); // opens the context before timing
    for (auto _ : state) {
        state.PauseTiming();
        sound.stop();
        waitUntilQuiet(sound);
        state.ResumeTiming();
        sound.playNoStop(server.tone.c_str());
    }
    sound.stop();
}
BENCHMARK(BM_PlayNoStopStartingASound)->Iterations(200)->Unit(benchmark::kMicrosecond);

// No server at all: the first call of a new object (which starts the worker)
// and the calls after the worker has found no server.
void BM_PlayNoStopFirstCallWithoutServer(benchmark::State& state)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/lumero-no-server", 1);
    for (auto _ : state) {
        state.PauseTiming();
        auto sound = std::make_unique<platform::Sound>();
        state.ResumeTiming();
        sound->playNoStop("Tada.wav");
        state.PauseTiming();
        sound.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_PlayNoStopFirstCallWithoutServer)->Iterations(200)->Unit(benchmark::kMicrosecond);

void BM_PlayNoStopWithoutServer(benchmark::State& state)
{
    setenv("PULSE_SERVER", "unix:/nonexistent/lumero-no-server", 1);
    platform::Sound sound;
    sound.playNoStop("Tada.wav");
    waitUntilQuiet(sound);
    for (auto _ : state)
        sound.playNoStop("Tada.wav");
}
BENCHMARK(BM_PlayNoStopWithoutServer);

} // namespace

BENCHMARK_MAIN();
