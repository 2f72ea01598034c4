#pragma once

// Files that a BMP path may name and that must neither hang nor swamp the
// reader: for the tests of the bitmap object and for the benchmark that
// prints what each costs. Header only, so that both can include it.

#include "tests/bitmap/bmp_builder.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace bmptest {

// A run-length file of about a kilobyte that claims a picture of
// 8192 x 8191 pixels: two runs on each of its bottom rows, then the
// end-of-picture mark.
inline std::vector<uint8_t> HugeClaimRle(int bits)
{
    std::vector<uint8_t> out { 'B', 'M' };
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 0);
    Put32(out, 40);
    Put32(out, 8192);
    Put32(out, 8191);
    Put16(out, 1);
    Put16(out, uint32_t(bits));
    Put32(out, bits == 8 ? 1 : 2);
    for (int i = 0; i < 5; ++i)
        Put32(out, 0);
    for (uint32_t i = 0; i < (1u << bits); ++i)
        Put32(out, i * 0x010101u);
    Set32(out, 10, uint32_t(out.size()));
    const size_t end = out.size() + 1000;
    for (uint8_t value = 1; out.size() < end; ++value)
        out.insert(out.end(), { 255, value, 255, uint8_t(~value), 0, 0 });
    out.push_back(0);
    out.push_back(1);
    Set32(out, 2, uint32_t(out.size()));
    return out;
}

// The headers of an uncompressed 24-bit file of width x height pixels,
// without its pixels.
inline std::vector<uint8_t> HeadersOnly24(int32_t width, int32_t height)
{
    std::vector<uint8_t> out = EncodeBmp(platform::Surface(1, 1), { 24, 0, false, false });
    out.resize(54);
    Set32(out, 18, uint32_t(width));
    Set32(out, 22, uint32_t(height));
    return out;
}

// Writes `start` and makes the file `size` bytes long without writing the
// rest: a sparse file where the file system allows it.
inline std::string WriteSparse(const std::filesystem::path& path, const std::vector<uint8_t>& start, uint64_t size)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(start.data()), std::streamsize(start.size()));
    std::filesystem::resize_file(path, size);
    return path.string();
}

inline constexpr uint64_t TenGigabytes = uint64_t(10) << 30;

// A named pipe that nobody writes to; empty when the system has none.
inline std::string MakeFifo(const std::filesystem::path& path)
{
#ifdef _WIN32
    (void)path;
    return {};
#else
    return ::mkfifo(path.c_str(), 0600) == 0 ? path.string() : std::string();
#endif
}

} // namespace bmptest
