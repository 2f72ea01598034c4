// Reading and saving the settings in a large settings file: the saver's
// reads at start and the dialog's OK, with other sections that make the file
// 50 MB (argument: its size in MB).

#include "settings/settings.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

std::string largeSettingsFile(int64_t megabytes)
{
    std::string path
        = (std::filesystem::temp_directory_path() / ("lumero_settings_bench-" + std::to_string(::getpid()) + ".INI"))
              .string();
    std::ofstream out(path, std::ios::binary);
    std::string line = "Key=" + std::string(75, 'v') + "\n";
    out << "[Other]\n";
    for (int64_t written = 0; written < (megabytes << 20); written += int64_t(line.size()))
        out << line;
    out << "[Lumero32]\nSpeed=30\nSize=120\n";
    return path;
}

void BM_ReadSettings(benchmark::State& state)
{
    std::string path = largeSettingsFile(state.range(0));
    for (auto _ : state) {
        SettingsValues values = ReadSettingsValues(TIniFile(path));
        benchmark::DoNotOptimize(values.Speed);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_ReadSettings)->ArgName("MB")->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond);

void BM_SaveSettings(benchmark::State& state)
{
    std::string path = largeSettingsFile(state.range(0));
    SettingsValues values = DefaultSettingsValues();
    for (auto _ : state) {
        values.Speed = values.Speed == 20 ? 21 : 20;
        TIniFile file(path);
        WriteSettingsValues(file, values);
    }
    std::filesystem::remove(path);
}
BENCHMARK(BM_SaveSettings)->ArgName("MB")->Arg(50)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace
