// A hosted command line with N options: cutting it into arguments and taking
// every option should grow with N, not with N squared (a daemon's settings
// program may pass any number). The fitted complexity is printed.

#include "startup/cmdline/hosted_options.h"
#include "startup/cmdline/hosted_role.h"

#include <benchmark/benchmark.h>

#include <string>

namespace {

std::string lineWithOptions(int64_t count)
{
    std::string line = "lumero32 --root";
    for (int64_t i = 0; i < count; ++i)
        line += i % 2 ? " --size 150" : " --reflection";
    return line + " --window-id 0x2a";
}

void BM_HostedOptions(benchmark::State& state)
{
    const std::string line = lineWithOptions(state.range(0));
    for (auto _ : state) {
        HostedOptions options = ParseHostedOptions(line);
        benchmark::DoNotOptimize(options);
        benchmark::DoNotOptimize(HostWindowText(line, nullptr));
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_HostedOptions)->RangeMultiplier(10)->Range(10, 10000)->Unit(benchmark::kMicrosecond)->Complexity();

} // namespace
