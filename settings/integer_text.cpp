#include "settings/settings.h"

namespace {

std::optional<uint32_t> hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return uint32_t(c - '0');
    if (c >= 'A' && c <= 'F')
        return uint32_t(c - 'A' + 10);
    if (c >= 'a' && c <= 'f')
        return uint32_t(c - 'a' + 10);
    return std::nullopt;
}

// "$" has been taken off. At most maxDigits significant digits; leading
// zeros do not count, so "$000000001" is still 1.
std::optional<uint64_t> parseHexDigits(std::string_view digits, int maxDigits)
{
    if (digits.empty())
        return std::nullopt;
    uint64_t value = 0;
    int significant = 0;
    for (char c : digits) {
        std::optional<uint32_t> digit = hexDigitValue(c);
        if (!digit)
            return std::nullopt;
        if (value != 0 || *digit != 0)
            ++significant;
        if (significant > maxDigits)
            return std::nullopt;
        value = (value << 4) | *digit;
    }
    return value;
}

struct Decimal {
    bool negative;
    uint64_t magnitude;
};

// An optional sign and decimal digits up to the end. The magnitude is checked
// against the limit after every digit, so a long run of digits fails as soon
// as it leaves the range instead of wrapping.
std::optional<Decimal> parseDecimal(std::string_view text, uint64_t positiveLimit, uint64_t negativeLimit)
{
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return std::nullopt;
    const uint64_t limit = negative ? negativeLimit : positiveLimit;
    uint64_t magnitude = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        const uint64_t digit = uint64_t(c - '0');
        if (magnitude > (limit - digit) / 10)
            return std::nullopt;
        magnitude = magnitude * 10 + digit;
    }
    return Decimal { negative, magnitude };
}

// The text with its leading blanks (code 32 only) taken off; empty when
// nothing else is there.
std::string_view afterBlanks(std::string_view text)
{
    size_t start = text.find_first_not_of(' ');
    return start == std::string_view::npos ? std::string_view {} : text.substr(start);
}

// A handle's 32 bits from a 64-bit value: the value itself when it fits,
// or the sign extension of a handle whose bit 31 is set.
std::optional<uint32_t> handleBits(uint64_t value)
{
    if (value <= UINT32_MAX || value >= 0xFFFFFFFF80000000u)
        return uint32_t(value);
    return std::nullopt;
}

} // namespace

std::optional<int32_t> ParseIntegerText(std::string_view text)
{
    text = afterBlanks(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '$') {
        std::optional<uint64_t> bits = parseHexDigits(text.substr(1), 8);
        return bits ? std::optional<int32_t>(int32_t(uint32_t(*bits))) : std::nullopt;
    }
    std::optional<Decimal> d = parseDecimal(text, INT32_MAX, uint64_t(1) << 31);
    if (!d)
        return std::nullopt;
    return d->negative ? int32_t(-int64_t(d->magnitude)) : int32_t(d->magnitude);
}

std::optional<uint32_t> ParseWindowHandleText(std::string_view text)
{
    text = afterBlanks(text);
    if (text.empty())
        return std::nullopt;
    if (text.front() == '$') {
        std::optional<uint64_t> bits = parseHexDigits(text.substr(1), 16);
        return bits ? handleBits(*bits) : std::nullopt;
    }
    std::optional<Decimal> d = parseDecimal(text, UINT64_MAX, uint64_t(1) << 31);
    if (!d)
        return std::nullopt;
    return d->negative ? std::optional<uint32_t>(uint32_t(-int64_t(d->magnitude))) : handleBits(d->magnitude);
}
