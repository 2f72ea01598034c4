// What each hostile file costs the saver's BMP steps on a 1920 x 1080 screen:
// wall time, processor time and peak memory of a process that runs the
// early load, makes the screen-size picture and runs the main load. Each run
// is a child process of its own, so that its peak memory is its alone; a
// real picture of the screen's size is the yardstick.

#include "platform/error.h"
#include "saver/core/picture_setup.h"
#include "saver/core/saver_fields.h"
#include "tests/bitmap/hostile_files.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int32_t Width = 1920;
constexpr int32_t Height = 1080;

const std::filesystem::path& folder()
{
    static const std::filesystem::path dir = [] {
        auto d = std::filesystem::temp_directory_path() / ("lumero_hostile_bench-" + std::to_string(::getpid()));
        std::filesystem::create_directories(d);
        return d;
    }();
    return dir;
}

std::string write(const char* name, const std::vector<uint8_t>& bytes)
{
    std::string path = (folder() / name).string();
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return path;
}

std::string pathFor(int which)
{
    switch (which) {
    case 0: {
        platform::Surface s(Width, Height, 0xFF336699);
        return write("screen.bmp", bmptest::EncodeBmp(s));
    }
    case 1:
        return bmptest::MakeFifo(folder() / "pipe.bmp");
    case 2:
        return "/dev/zero";
    case 3:
        return folder().string();
    case 4:
        return bmptest::WriteSparse(folder() / "zeros.bmp", {}, bmptest::TenGigabytes);
    case 5:
        return bmptest::WriteSparse(folder() / "huge24.bmp", bmptest::HeadersOnly24(8192, 8191), bmptest::TenGigabytes);
    case 6:
        return write("claim8.bmp", bmptest::HugeClaimRle(8));
    default:
        return write("claim4.bmp", bmptest::HugeClaimRle(4));
    }
}

// Nanoseconds on the processor, from the kernel's scheduler statistics.
uint64_t processorNs()
{
    std::ifstream in("/proc/self/schedstat");
    uint64_t ns = 0;
    in >> ns;
    return ns;
}

// The peak resident memory in KiB.
uint64_t peakKiB()
{
    std::ifstream in("/proc/self/status");
    std::string line;
    while (std::getline(in, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stoull(line.substr(6));
    return 0;
}

struct Outcome {
    uint64_t processorNs = 0;
    uint64_t peakKiB = 0;
    bool failed = false;
};

// The child's part: the picture steps, then what they cost, through the pipe.
[[noreturn]] void runSteps(const std::string& path, int out)
{
    Outcome outcome;
    uint64_t before = processorNs();
    try {
        SaverFields f;
        f.ImageMode = modes::Bmp;
        f.BackBmpPath = path;
        // The saver's own set-up, so the figures are what a start costs.
        (void)PrepareSpotPicture(f, Width, Height, {});
    } catch (const PlatformError&) {
        outcome.failed = true;
    }
    outcome.processorNs = processorNs() - before;
    outcome.peakKiB = peakKiB();
    ssize_t ignored = ::write(out, &outcome, sizeof outcome);
    (void)ignored;
    ::_exit(0);
}

void BM_HostileFile(benchmark::State& state)
{
    std::string path = pathFor(int(state.range(0)));
    Outcome outcome;
    for (auto _ : state) {
        int fds[2];
        if (::pipe(fds) != 0) {
            state.SkipWithError("no pipe");
            return;
        }
        auto start = std::chrono::steady_clock::now();
        pid_t child = ::fork();
        if (child == 0)
            runSteps(path, fds[1]);
        ::close(fds[1]);
        ssize_t got = ::read(fds[0], &outcome, sizeof outcome);
        ::close(fds[0]);
        int status = 0;
        ::waitpid(child, &status, 0);
        state.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        if (got != sizeof outcome) {
            state.SkipWithError("the child ended without a report");
            return;
        }
    }
    state.counters["cpu_ms"] = double(outcome.processorNs) / 1e6;
    state.counters["peak_MiB"] = double(outcome.peakKiB) / 1024.0;
    state.counters["error"] = outcome.failed ? 1 : 0;
}
BENCHMARK(BM_HostileFile)
    ->ArgName("file")
    // 0 a real 1920 x 1080 picture, 1 a named pipe, 2 /dev/zero, 3 a folder,
    // 4 ten sparse gigabytes of zeros, 5 the same behind 8192 x 8191 headers,
    // 6 an RLE8 and 7 an RLE4 kilobyte that claims 8192 x 8191.
    ->DenseRange(0, 7)
    ->UseManualTime()
    ->Iterations(3)
    ->Unit(benchmark::kMillisecond);

} // namespace
