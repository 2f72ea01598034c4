#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <vector>

namespace soundtest {

constexpr int SampleRate = 44100;

// A PulseAudio server of the test's own, in a temporary folder, with one null
// sink whose monitor records everything played into it. Runs until destroyed.
class PulseServer {
public:
    PulseServer();
    ~PulseServer();
    PulseServer(const PulseServer&) = delete;
    PulseServer& operator=(const PulseServer&) = delete;

    // Empty when the server runs; otherwise why it doesn't.
    const std::string& failure() const { return m_failure; }
    // The value for PULSE_SERVER.
    std::string address() const;
    const std::filesystem::path& folder() const { return m_folder; }

private:
    std::filesystem::path m_folder;
    pid_t m_pid = -1;
    std::string m_failure;
};

// Records the null sink's monitor as 16-bit mono samples at SampleRate, from
// construction until finish().
class MonitorCapture {
public:
    explicit MonitorCapture(const PulseServer& server);
    ~MonitorCapture();
    MonitorCapture(const MonitorCapture&) = delete;
    MonitorCapture& operator=(const MonitorCapture&) = delete;

    // True once samples arrive, so that what is played next is recorded.
    bool started() const { return m_started; }
    std::vector<std::int16_t> finish();

private:
    std::filesystem::path m_file;
    pid_t m_pid = -1;
    bool m_started = false;
};

// True if the program is found on PATH.
bool HaveProgram(const std::string& name);

// Writes a mono 16-bit PCM WAV file of a sine tone.
void WriteToneWav(const std::filesystem::path& path, double frequency, double seconds);

// Total length, in seconds, of the 10 ms windows whose peak is clearly above
// silence, and how many loud stretches, apart by 50 ms or more, they form.
struct Loudness {
    double seconds = 0;
    int bursts = 0;
};
Loudness MeasureLoudness(const std::vector<std::int16_t>& samples);

// The share of the signal's power that lies at frequency (Goertzel), 0 to 1.
double PowerShareAt(const std::vector<std::int16_t>& samples, double frequency);

} // namespace soundtest
