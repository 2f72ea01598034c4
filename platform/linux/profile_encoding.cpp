#include "platform/files/profile_encoding.h"

#include <cstdint>

// Settings files here are UTF-8 (or plain ASCII), whose bytes pass unchanged
// both ways, or UTF-16 after its byte order mark, as Windows' profile calls
// write a file that holds text beyond its code page (a file brought over
// from Windows): read as what it is and written back the same way.

namespace {

constexpr std::string_view LittleEndianMark = "\xFF\xFE";
constexpr std::string_view BigEndianMark = "\xFE\xFF";

void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out.push_back(char(c));
    } else if (c < 0x800) {
        out.push_back(char(0xC0 | (c >> 6)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(char(0xE0 | (c >> 12)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    } else {
        out.push_back(char(0xF0 | (c >> 18)));
        out.push_back(char(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(char(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(char(0x80 | (c & 0x3F)));
    }
}

bool isHighSurrogate(uint32_t unit) { return unit >= 0xD800 && unit < 0xDC00; }
bool isLowSurrogate(uint32_t unit) { return unit >= 0xDC00 && unit < 0xE000; }

// The units after the mark as UTF-8. A unit that cannot stand as it is reads
// as U+FFFD and makes the result inexact.
DecodedProfile decodeUtf16(std::string_view bytes, bool bigEndian)
{
    DecodedProfile decoded { {}, bigEndian ? ProfileEncoding::Utf16BigEndian : ProfileEncoding::Utf16, true };
    decoded.text.reserve(bytes.size());
    auto unitAt = [&](size_t i) {
        const uint32_t first = static_cast<unsigned char>(bytes[i]);
        const uint32_t second = static_cast<unsigned char>(bytes[i + 1]);
        return bigEndian ? (first << 8 | second) : (second << 8 | first);
    };
    size_t i = 2;
    for (; i + 1 < bytes.size(); i += 2) {
        uint32_t unit = unitAt(i);
        if (isHighSurrogate(unit) && i + 3 < bytes.size() && isLowSurrogate(unitAt(i + 2))) {
            unit = 0x10000 + ((unit - 0xD800) << 10) + (unitAt(i + 2) - 0xDC00);
            i += 2;
        } else if (isHighSurrogate(unit) || isLowSurrogate(unit)) {
            unit = 0xFFFD;
            decoded.exact = false;
        }
        appendUtf8(decoded.text, unit);
    }
    if (i < bytes.size())
        decoded.exact = false;
    return decoded;
}

// The next character of UTF-8 text this program made (the decoded file and
// the values it writes, all valid UTF-8); false at the end or at a byte
// that begins no character.
bool nextCharacter(std::string_view text, size_t& pos, uint32_t& c)
{
    if (pos >= text.size())
        return false;
    const uint32_t lead = static_cast<unsigned char>(text[pos]);
    const int length = lead < 0x80 ? 1 : lead >= 0xF8 ? 0 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 0;
    if (length == 0 || pos + size_t(length) > text.size())
        return false;
    c = length == 1 ? lead : lead & (0xFF >> (length + 1));
    for (int k = 1; k < length; ++k) {
        const uint32_t next = static_cast<unsigned char>(text[pos + size_t(k)]);
        if ((next & 0xC0) != 0x80)
            return false;
        c = c << 6 | (next & 0x3F);
    }
    pos += size_t(length);
    return true;
}

void appendUnit(std::string& out, uint32_t unit, bool bigEndian)
{
    const char high = char(unit >> 8), low = char(unit & 0xFF);
    out.push_back(bigEndian ? high : low);
    out.push_back(bigEndian ? low : high);
}

} // namespace

DecodedProfile DecodeProfileText(std::string bytes)
{
    if (std::string_view(bytes).starts_with(LittleEndianMark))
        return decodeUtf16(bytes, false);
    if (std::string_view(bytes).starts_with(BigEndianMark))
        return decodeUtf16(bytes, true);
    return { std::move(bytes), ProfileEncoding::Utf8 };
}

std::string EncodeProfileText(std::string text, ProfileEncoding encoding)
{
    const bool bigEndian = encoding == ProfileEncoding::Utf16BigEndian;
    if (encoding != ProfileEncoding::Utf16 && !bigEndian)
        return text;
    std::string bytes(bigEndian ? BigEndianMark : LittleEndianMark);
    bytes.reserve(2 + text.size() * 2);
    size_t pos = 0;
    for (uint32_t c = 0; nextCharacter(text, pos, c);) {
        if (c >= 0x10000) {
            appendUnit(bytes, 0xD800 + ((c - 0x10000) >> 10), bigEndian);
            appendUnit(bytes, 0xDC00 + ((c - 0x10000) & 0x3FF), bigEndian);
        } else {
            appendUnit(bytes, c, bigEndian);
        }
    }
    // Bytes that are no UTF-8 can only have come with a value given to be
    // stored; the text is written as UTF-8 then rather than cut short.
    return pos == text.size() ? bytes : text;
}

std::string_view NewProfileLineEnd() { return "\n"; }
