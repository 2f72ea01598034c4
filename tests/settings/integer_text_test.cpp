/*
 * Table tests for the settings parsers: ParseIntegerText for 32-bit setting values and
 * ParseWindowHandleText for window handles. Each row's name becomes the test's suffix, and PrintTo
 * shows only the quoted text, so a failure names both the row and its input. An empty optional
 * marks text that must be refused.
 */
#include "settings/settings.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct IntegerCase {
    const char* name;
    std::string_view text;
    std::optional<int32_t> expected;
};

void PrintTo(const IntegerCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseIntegerTextTest : public ::testing::TestWithParam<IntegerCase> { };

TEST_P(ParseIntegerTextTest, Converts) { EXPECT_EQ(ParseIntegerText(GetParam().text), GetParam().expected); }

constexpr std::optional<int32_t> Fails = std::nullopt;

// Accepted text is leading spaces, an optional sign and decimal digits within int32, or "$" and
// hex digits whose value fits in 32 bits, read as signed. Nothing may follow, a tab is not a
// blank, and a sign may not come before "$". The length comes from the string_view, so the NUL in
// "12\0" counts as a trailing character. Leading zeros after "$" do not count toward the
// eight-digit limit. $1A2B is 4096 + 2560 + 32 + 11 = 6699.
const IntegerCase Cases[] = {
    { "zero", "0", 0 },
    { "decimal", "123", 123 },
    { "plus", "+7", 7 },
    { "minus", "-5", -5 },
    { "minus_zero", "-0", 0 },
    { "leading_zeros", "00012", 12 },
    { "leading_blanks", "   42", 42 },
    { "largest", "2147483647", INT_MAX },
    { "smallest", "-2147483648", INT_MIN },
    { "one_above_largest", "2147483648", Fails },
    { "one_below_smallest", "-2147483649", Fails },
    { "many_digits", "99999999999999999999999999", Fails },
    { "hex", "$1E", 30 },
    { "hex_lower_case", "$1e", 30 },
    { "hex_preview_handle", "$1A2B", 6699 },
    { "hex_all_bits", "$FFFFFFFF", -1 },
    { "hex_sign_bit", "$80000000", INT_MIN },
    { "hex_leading_zeros_do_not_count", "$0000000000FFFFFFFF", -1 },
    { "hex_nine_digits", "$100000000", Fails },
    { "hex_after_blanks", "  $10", 16 },
    { "empty", "", Fails },
    { "blanks_alone", "    ", Fails },
    { "sign_alone", "+", Fails },
    { "minus_alone", "-", Fails },
    { "dollar_alone", "$", Fails },
    { "sign_before_dollar", "-$1", Fails },
    { "blank_after_sign", "- 5", Fails },
    { "trailing_blank", "5 ", Fails },
    { "trailing_letters", "30ms", Fails },
    { "tab_is_no_blank", "\t5", Fails },
    { "c_hex_prefix", "0x1A2B", Fails },
    { "hex_digits_without_dollar", "1E", Fails },
    { "not_a_hex_digit", "$1G", Fails },
    { "blank_after_dollar", "$ 1", Fails },
    { "embedded_nul", std::string_view("12\0", 3), Fails },
};

INSTANTIATE_TEST_SUITE_P(Table, ParseIntegerTextTest, ::testing::ValuesIn(Cases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace

namespace {

struct HandleCase {
    const char* name;
    std::string_view text;
    std::optional<uint32_t> expected;
};

void PrintTo(const HandleCase& c, std::ostream* os) { *os << '"' << c.text << '"'; }

class ParseWindowHandleTextTest : public ::testing::TestWithParam<HandleCase> { };

TEST_P(ParseWindowHandleTextTest, Converts) { EXPECT_EQ(ParseWindowHandleText(GetParam().text), GetParam().expected); }

// A handle is accepted in three forms of the same 32 bits. It may be unsigned up to 4294967295, or
// signed down to INT_MIN, where -925692446 is 3369274850 - 4294967296. It may also be a 64-bit
// sign extension of a value with bit 31 set, in decimal or "$" hex. 18446744071562067967 is 2^64 -
// 2^31 - 1: its upper half is all ones but bit 31 is clear, so it is no sign extension and is
// refused.
constexpr std::optional<uint32_t> NoHandle = std::nullopt;

// 3369274850 is 0xC8D30DE2, a handle that 64-bit Windows hands out; its
// sign extension to 64 bits is 0xFFFFFFFFC8D30DE2.
const HandleCase HandleCases[] = {
    { "small", "1234", 1234 },
    { "zero", "0", 0 },
    { "signed_largest", "2147483647", 0x7FFFFFFF },
    { "above_signed_range", "2147483648", 0x80000000 },
    { "from_64_bit_windows", "3369274850", 0xC8D30DE2 },
    { "unsigned_largest", "4294967295", 0xFFFFFFFF },
    { "one_above_32_bits", "4294967296", NoHandle },
    { "negative_form", "-925692446", 0xC8D30DE2 },
    { "most_negative", "-2147483648", 0x80000000 },
    { "below_most_negative", "-2147483649", NoHandle },
    { "sign_extended", "18446744072783859170", 0xC8D30DE2 },
    { "sign_extended_smallest", "18446744071562067968", 0x80000000 },
    { "sign_extended_largest", "18446744073709551615", 0xFFFFFFFF },
    { "between_forms", "18446744071562067967", NoHandle },
    { "beyond_64_bits", "18446744073709551616", NoHandle },
    { "plus_and_leading_blanks", "  +3369274850", 0xC8D30DE2 },
    { "hex", "$1A2B", 6699 },
    { "hex_high_bit", "$C8D30DE2", 0xC8D30DE2 },
    { "hex_sign_extended", "$FFFFFFFFC8D30DE2", 0xC8D30DE2 },
    { "hex_nine_digits", "$1C8D30DE2", NoHandle },
    { "hex_seventeen_digits", "$1FFFFFFFFC8D30DE2", NoHandle },
    { "c_hex_prefix", "0xC8D30DE2", NoHandle },
    { "empty", "", NoHandle },
    { "trailing_letters", "12ab", NoHandle },
    { "trailing_blank", "12 ", NoHandle },
};

INSTANTIATE_TEST_SUITE_P(Table, ParseWindowHandleTextTest, ::testing::ValuesIn(HandleCases),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
