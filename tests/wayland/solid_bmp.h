#pragma once

#include <cstdint>
#include <fstream>
#include <string>

// A 24-bit BMP of 4 x 4 pixels of one colour.
inline void WriteSolidBmp(const std::string& path, uint32_t colour)
{
    std::string file(54 + 4 * 4 * 3, '\0');
    const auto put = [&](size_t at, uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            file[at + i] = char((value >> (8 * i)) & 0xFF);
    };
    file[0] = 'B';
    file[1] = 'M';
    put(2, uint32_t(file.size()), 4);
    put(10, 54, 4);
    put(14, 40, 4);
    put(18, 4, 4);
    put(22, 4, 4);
    put(26, 1, 2);
    put(28, 24, 2);
    for (size_t at = 54; at < file.size(); at += 3)
        put(at, colour & 0xFFFFFF, 3); // blue, green, red: the low bytes first
    std::ofstream(path, std::ios::binary) << file;
}
