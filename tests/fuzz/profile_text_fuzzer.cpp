// Reads and writes keys in arbitrary INI text. A written key must read back
// as written (without the blanks around it and a matching pair of quotes
// around that, as Windows' profile calls read it), every other key must keep its value, and the bytes of the text
// may change inside one line only.

#include "settings/profile_text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdlib>

namespace {

constexpr std::string_view Section = "Lumero32";
constexpr std::string_view Keys[] = { "Speed", "Size", "Action", "BackBmpFile", "RGBorBmp", "WaveFile", "WaveYesorNo",
    "Control", "StopOnKey", "StopOnMouseMove", "StopOnMouseClick" };

void check(bool condition)
{
    if (!condition)
        std::abort();
}

std::string_view trimmed(std::string_view value)
{
    size_t first = value.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// What a read gives for a written value.
std::string_view asRead(std::string_view value)
{
    value = trimmed(value);
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// The original bytes that the write removed lie inside one line.
void checkChangeIsLocal(std::string_view before, std::string_view after)
{
    size_t prefix = 0;
    while (prefix < before.size() && prefix < after.size() && before[prefix] == after[prefix])
        ++prefix;
    size_t suffix = 0;
    while (suffix < before.size() - prefix && suffix < after.size() - prefix
        && before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix])
        ++suffix;
    std::string_view removed = before.substr(prefix, before.size() - prefix - suffix);
    check(removed.find('\n') == std::string_view::npos);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider provider(data, size);
    std::string key = provider.ConsumeBool() ? std::string(Keys[provider.ConsumeIntegralInRange<size_t>(0, 10)])
                                             : provider.ConsumeRandomLengthString(16);
    std::string value = provider.ConsumeRandomLengthString(64);
    std::string text = provider.ConsumeRemainingBytesAsString();

    std::optional<std::string> after = SetProfileValue(text, Section, key, value);
    if (!after) {
        bool badValue = value.find_first_of("\r\n") != std::string::npos;
        std::string_view name = trimmed(key);
        bool badKey = name.empty() || name.find_first_of("=\r\n") != std::string_view::npos || name[0] == '['
            || name[0] == ';' || name[0] == '#';
        check(badValue || badKey);
        return 0;
    }
    check(FindProfileValue(*after, Section, key) == asRead(value));
    for (std::string_view other : Keys) {
        if (!sameName(other, trimmed(key)))
            check(FindProfileValue(*after, Section, other) == FindProfileValue(text, Section, other));
    }
    checkChangeIsLocal(text, *after);
    return 0;
}
