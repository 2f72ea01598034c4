// Checks ParseIntegerText against a slow, plainly written reading of the same
// rules, and that every number it yields survives a round trip through text.

#include "settings/settings.h"

#include <cstdlib>
#include <string>

namespace {

// Casting to unsigned char keeps bytes above 127 valid input for the ctype tests; an empty string
// never passes.
bool allOf(std::string_view s, int (*test)(int))
{
    for (char c : s) {
        if (!test(static_cast<unsigned char>(c)))
            return false;
    }
    return !s.empty();
}

// Leading spaces are skipped, then either "$" with hex digits or an optional sign with decimal
// digits must make up all the rest.
std::optional<int32_t> reference(std::string_view text)
{
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    if (text.starts_with("$")) {
        std::string_view digits = text.substr(1);
        if (!allOf(digits, isxdigit))
            return std::nullopt;
        // Leading zeros go before the length check, so "$000000001" still fits; the cast through
        // uint32_t makes "$FFFFFFFF" read as -1.
        while (digits.size() > 1 && digits.front() == '0')
            digits.remove_prefix(1);
        if (digits.size() > 8)
            return std::nullopt;
        return int32_t(uint32_t(std::strtoul(std::string(digits).c_str(), nullptr, 16)));
    }
    std::string_view digits = text;
    if (!digits.empty() && (digits.front() == '+' || digits.front() == '-'))
        digits.remove_prefix(1);
    if (!allOf(digits, isdigit))
        return std::nullopt;
    while (digits.size() > 1 && digits.front() == '0')
        digits.remove_prefix(1);
    // Ten digits always fit a long long, so strtoll cannot overflow; the range is checked
    // afterwards, keeping "-2147483648" and refusing "2147483648".
    if (digits.size() > 10)
        return std::nullopt;
    long long value = std::strtoll(std::string(digits).c_str(), nullptr, 10);
    // Digits were found, so text is not empty here and its front is the sign, if any.
    if (text.front() == '-')
        value = -value;
    if (value < INT32_MIN || value > INT32_MAX)
        return std::nullopt;
    return int32_t(value);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view text(reinterpret_cast<const char*>(data), size);
    std::optional<int32_t> result = ParseIntegerText(text);
    if (result != reference(text))
        std::abort();
    // Any result must parse back to itself from its own decimal text.
    if (result && ParseIntegerText(std::to_string(*result)) != result)
        std::abort();
    return 0;
}
