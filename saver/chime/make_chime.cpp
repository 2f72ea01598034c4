// Writes the saver's own meeting sound, a short two-note fanfare, as a 16-bit
// mono PCM WAV file. The default settings name "Tada.wav", and Linux has no
// such system sound, so the build puts this one beside the program.
//   make_chime <output.wav>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <numbers>
#include <vector>

namespace {

constexpr int SampleRate = 44100;

struct Note {
    double start; // seconds
    double length; // seconds
    double frequency; // Hz
    double loudness; // 0 ... 1
};

// A plucked, bell-like tone: a few harmonics under a quick attack and an
// exponential fade.
double tone(const Note& note, double t)
{
    double local = t - note.start;
    if (local < 0 || local > note.length)
        return 0;
    double attack = std::min(1.0, local / 0.008);
    double fade = std::exp(-3.5 * local / note.length);
    double w = 2 * std::numbers::pi * note.frequency * local;
    double wave = std::sin(w) + 0.35 * std::sin(2 * w) + 0.12 * std::sin(3 * w);
    return note.loudness * attack * fade * wave / 1.47;
}

void put16(std::vector<uint8_t>& out, uint16_t v)
{
    out.push_back(uint8_t(v));
    out.push_back(uint8_t(v >> 8));
}

void put32(std::vector<uint8_t>& out, uint32_t v)
{
    put16(out, uint16_t(v));
    put16(out, uint16_t(v >> 16));
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_chime <output.wav>\n");
        return 2;
    }
    // "Ta": a short G5; "da": a held C major chord an octave up.
    const Note notes[] = {
        { 0.00, 0.16, 783.99, 0.55 },
        { 0.16, 0.75, 1046.50, 0.40 },
        { 0.16, 0.75, 1318.51, 0.30 },
        { 0.16, 0.75, 1567.98, 0.25 },
    };
    const double duration = 0.95;
    const uint32_t frames = uint32_t(duration * SampleRate);

    std::vector<uint8_t> data;
    data.reserve(frames * 2);
    for (uint32_t i = 0; i < frames; ++i) {
        double t = double(i) / SampleRate;
        double sample = 0;
        for (const Note& n : notes)
            sample += tone(n, t);
        sample = std::clamp(sample, -1.0, 1.0);
        put16(data, uint16_t(int16_t(std::lround(sample * 30000))));
    }

    std::vector<uint8_t> file;
    file.insert(file.end(), { 'R', 'I', 'F', 'F' });
    put32(file, uint32_t(36 + data.size()));
    file.insert(file.end(), { 'W', 'A', 'V', 'E', 'f', 'm', 't', ' ' });
    put32(file, 16);
    put16(file, 1); // PCM
    put16(file, 1); // mono
    put32(file, SampleRate);
    put32(file, SampleRate * 2);
    put16(file, 2);
    put16(file, 16);
    file.insert(file.end(), { 'd', 'a', 't', 'a' });
    put32(file, uint32_t(data.size()));
    file.insert(file.end(), data.begin(), data.end());

    FILE* out = std::fopen(argv[1], "wb");
    if (!out || std::fwrite(file.data(), 1, file.size(), out) != file.size()) {
        std::fprintf(stderr, "make_chime: cannot write %s\n", argv[1]);
        return 1;
    }
    return std::fclose(out) == 0 ? 0 : 1;
}
