#pragma once

// Writes Windows BMP files from surfaces, for tests, benchmarks and the
// fuzzing corpus. Header only, so that each of them can include it.

#include "platform/raster/surface.h"

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <vector>

namespace bmptest {

struct BmpOptions {
    int bits = 24; // 1, 4, 8, 16, 24 or 32
    uint32_t compression = 0; // 0 none, 1 RLE8, 2 RLE4, 3 bit fields (16 bits: 5-6-5)
    bool topDown = false;
    bool coreHeader = false; // the 12-byte info header
    uint32_t infoSize = 40; // 40, or 108 and 124 for the version 4 and 5 headers
};

inline void Put16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

inline void Put32(std::vector<uint8_t>& b, uint32_t v)
{
    Put16(b, v & 0xFFFF);
    Put16(b, v >> 16);
}

inline void Set32(std::vector<uint8_t>& b, size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        b[at + size_t(i)] = uint8_t(v >> (8 * i));
}

// The colour table a picture needs at a depth of 8 bits or less; throws when
// it has too many colours.
inline std::vector<uint32_t> PaletteOf(const platform::Surface& s, int bits)
{
    std::vector<uint32_t> palette;
    for (int32_t y = 0; y < s.height(); ++y)
        for (int32_t x = 0; x < s.width(); ++x)
            if (std::find(palette.begin(), palette.end(), s.pixel(x, y)) == palette.end())
                palette.push_back(s.pixel(x, y));
    if (palette.size() > (size_t(1) << bits))
        throw std::invalid_argument("too many colours for the depth");
    return palette;
}

inline uint32_t IndexOf(const std::vector<uint32_t>& palette, uint32_t pixel)
{
    return uint32_t(std::find(palette.begin(), palette.end(), pixel) - palette.begin());
}

inline void PutRow(std::vector<uint8_t>& out, const platform::Surface& s, int32_t y, const BmpOptions& o,
    const std::vector<uint32_t>& palette)
{
    size_t start = out.size();
    const uint32_t* row = s.row(y);
    if (o.bits <= 8) {
        uint32_t acc = 0;
        int filled = 0;
        for (int32_t x = 0; x < s.width(); ++x) {
            acc = (acc << o.bits) | IndexOf(palette, row[x]);
            filled += o.bits;
            if (filled == 8) {
                out.push_back(uint8_t(acc));
                acc = 0;
                filled = 0;
            }
        }
        if (filled > 0)
            out.push_back(uint8_t(acc << (8 - filled)));
    } else {
        for (int32_t x = 0; x < s.width(); ++x) {
            uint32_t p = row[x];
            uint32_t r = (p >> 16) & 0xFF, g = (p >> 8) & 0xFF, b = p & 0xFF;
            if (o.bits == 16 && o.compression == 3)
                Put16(out, ((r >> 3) << 11) | ((g >> 2) << 5) | (b >> 3));
            else if (o.bits == 16)
                Put16(out, ((r >> 3) << 10) | ((g >> 3) << 5) | (b >> 3));
            else if (o.bits == 24) {
                out.push_back(uint8_t(b));
                out.push_back(uint8_t(g));
                out.push_back(uint8_t(r));
            } else
                Put32(out, p & 0xFFFFFF);
        }
    }
    while ((out.size() - start) % 4 != 0)
        out.push_back(0);
}

// Runs of one index, each as (count, index) in RLE8 or (count, index in both
// nibbles) in RLE4, then end of line; end of picture after the last row.
inline void PutRleRow(
    std::vector<uint8_t>& out, const platform::Surface& s, int32_t y, int bits, const std::vector<uint32_t>& palette)
{
    const uint32_t* row = s.row(y);
    for (int32_t x = 0; x < s.width();) {
        uint32_t index = IndexOf(palette, row[x]);
        int32_t run = 1;
        while (x + run < s.width() && run < 255 && row[x + run] == row[x])
            ++run;
        out.push_back(uint8_t(run));
        out.push_back(uint8_t(bits == 4 ? (index << 4) | index : index));
        x += run;
    }
    out.push_back(0);
    out.push_back(0);
}

inline std::vector<uint8_t> EncodeBmp(const platform::Surface& s, const BmpOptions& o = {})
{
    std::vector<uint32_t> palette;
    if (o.bits <= 8) {
        palette = PaletteOf(s, o.bits);
        palette.resize(size_t(1) << o.bits, 0xFF000000u);
    }
    std::vector<uint8_t> out { 'B', 'M' };
    Put32(out, 0); // file size, set below
    Put32(out, 0);
    Put32(out, 0); // pixel offset, set below
    if (o.coreHeader) {
        Put32(out, 12);
        Put16(out, uint32_t(s.width()));
        Put16(out, uint32_t(s.height()));
        Put16(out, 1);
        Put16(out, uint32_t(o.bits));
    } else {
        Put32(out, o.infoSize);
        Put32(out, uint32_t(s.width()));
        Put32(out, uint32_t(o.topDown ? -s.height() : s.height()));
        Put16(out, 1);
        Put16(out, uint32_t(o.bits));
        Put32(out, o.compression);
        for (int i = 0; i < 5; ++i)
            Put32(out, 0);
    }
    // The masks follow a 40-byte header; the later headers hold them, an
    // alpha mask after them, then colour space data that readers ignore.
    bool r565 = o.bits == 16;
    bool masksInHeader = !o.coreHeader && o.infoSize > 40;
    if (o.compression == 3 || masksInHeader) {
        bool used = o.compression == 3;
        Put32(out, used ? (r565 ? 0xF800 : 0xFF0000) : 0);
        Put32(out, used ? (r565 ? 0x07E0 : 0x00FF00) : 0);
        Put32(out, used ? (r565 ? 0x001F : 0x0000FF) : 0);
    }
    if (masksInHeader) {
        Put32(out, o.compression == 3 && o.bits == 32 ? 0xFF000000u : 0); // alpha, always 0 in the pixels
        Put32(out, 0x73524742); // "sRGB"
        while (out.size() < 14 + size_t(o.infoSize))
            Put32(out, 0);
    }
    for (uint32_t c : palette) {
        out.push_back(uint8_t(c));
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c >> 16));
        if (!o.coreHeader)
            out.push_back(0);
    }
    Set32(out, 10, uint32_t(out.size()));
    for (int32_t i = 0; i < s.height(); ++i) {
        int32_t y = o.topDown ? i : s.height() - 1 - i;
        if (o.compression == 1 || o.compression == 2)
            PutRleRow(out, s, y, o.bits, palette);
        else
            PutRow(out, s, y, o, palette);
    }
    if (o.compression == 1 || o.compression == 2) {
        out.push_back(0);
        out.push_back(1);
    }
    Set32(out, 2, uint32_t(out.size()));
    return out;
}

} // namespace bmptest
