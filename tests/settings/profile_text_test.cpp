/*
 * Checks the text-level profile functions without touching any file. FindProfileValue runs over
 * rows of raw text to see which value of Speed in section Lumero32 it returns. SetProfileValue
 * runs over rows of text before and after one key is written, and each written key is read back
 * with FindProfileValue. A last table lists section, key and value combinations that
 * SetProfileValue must refuse. Each row runs under SCOPED_TRACE with its name, so a failure names
 * the row.
 */
#include "settings/profile_text.h"

#include <gtest/gtest.h>

namespace {

using namespace std::string_literals;

// Every row names the section with this spelling, yet headers written as [LUMERO32] or [lumero32]
// must still match it.
constexpr std::string_view Section = "Lumero32";

// One lookup row holds the text to search and what FindProfileValue should give for Speed. Nullopt
// means the key is absent, while an empty string means the key is present with nothing after =.
struct FindCase {
    const char* name;
    std::string text;
    std::optional<std::string> expected; // the value of Speed
};

TEST(ProfileTextTest, FindsTheValueOfAKey)
{
    // Rows holding nul bytes use the s suffix so the std::string keeps the bytes after the first
    // nul; a plain literal would stop there. The quote rows show that blanks outside the value go
    // first, then one matching outer pair of single or double quotes is dropped, so Speed = " 30 "
    // gives " 30 " and mismatched or lone quotes stay.
    const FindCase cases[] = {
        { "plain", "[Lumero32]\nSpeed=30\n", "30" },
        { "letter case of names", "[LUMERO32]\nspeed=30\n", "30" },
        { "blanks around names and value", "  [ Lumero32 ]  \n \t Speed \t=  3 0 \t\n", "3 0" },
        { "crlf", "[Lumero32]\r\nSize=1\r\nSpeed=30\r\n", "30" },
        { "byte order mark", "\xEF\xBB\xBF[Lumero32]\nSpeed=30\n", "30" },
        { "no final newline", "[Lumero32]\nSpeed=30", "30" },
        { "ends between cr and lf", "[Lumero32]\nSpeed=30\r", "30" },
        { "empty value is present", "[Lumero32]\nSpeed=\n", "" },
        { "value holding =", "[Lumero32]\nSpeed=a=b\n", "a=b" },
        { "first of two keys", "[Lumero32]\nSpeed=1\nSpeed=2\n", "1" },
        { "key in a later section of the same name", "[Lumero32]\nSize=1\n[Other]\nSpeed=9\n[lumero32]\nSpeed=2\n",
            "2" },
        { "missing key", "[Lumero32]\nSize=1\n", std::nullopt },
        { "missing section", "[Other]\nSpeed=1\n", std::nullopt },
        { "key before any section", "Speed=1\n[Lumero32]\n", std::nullopt },
        { "key of another section", "[Lumero32]\n[Other]\nSpeed=1\n", std::nullopt },
        { "comment lines", "[Lumero32]\n;Speed=1\n#Speed=2\n  ; Speed=3\n", std::nullopt },
        { "line without =", "[Lumero32]\nSpeed\nSpeed 30\n", std::nullopt },
        { "header without ]", "[Lumero32\nSpeed=1\n", std::nullopt },
        { "text after header", "[Lumero32] junk\nSpeed=4\n", "4" },
        { "key-like prefix", "[Lumero32]\nSpeedy=1\nSpee=2\n", std::nullopt },
        { "nul bytes and garbage", "\0\xff\xfe[\0]\n=\n[Lumero32]\n\x01\x02=\x03\nSpeed=\0x\0\n"s, "\0x\0"s },
        { "empty text", "", std::nullopt },
        { "old mac line ends", "[Lumero32]\rSize=1\rSpeed=1\r", "1" },
        { "mixed line ends", "[Lumero32]\rSize=1\nSpeed=30\r\nWaveFile=x\r", "30" },
        { "a cr ends the value", "[Lumero32]\rSpeed=30\rSize=1", "30" },
        // Quotes as Windows' profile calls read them.
        { "double quotes dropped", "[Lumero32]\nSpeed=\"C:\\My pictures\\a.bmp\"\n", "C:\\My pictures\\a.bmp" },
        { "single quotes dropped", "[Lumero32]\nSpeed='30'\n", "30" },
        { "blanks outside the quotes", "[Lumero32]\r\nSpeed = \" 30 \" \r\n", " 30 " },
        { "empty quotes", "[Lumero32]\nSpeed=\"\"\n", "" },
        { "quotes that do not match", "[Lumero32]\nSpeed=\"30'\n", "\"30'" },
        { "one quote", "[Lumero32]\nSpeed=\"\n", "\"" },
        { "quote at one end", "[Lumero32]\nSpeed=\"30\n", "\"30" },
        { "only the outer pair", "[Lumero32]\nSpeed=\"a\" \"b\"\n", "a\" \"b" },
    };
    for (const FindCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The result is a view into c.text, so it is valid only while the row's text lives, which
        // is why it is compared at once.
        std::optional<std::string_view> value = FindProfileValue(c.text, Section, "Speed");
        // A found view is copied into std::optional<std::string> to compare with the expected
        // column. A missing key stays nullopt, which differs from a found empty value.
        EXPECT_EQ(value ? std::optional<std::string>(*value) : std::nullopt, c.expected);
    }
}

// Blanks around a value are not part of it when it is read.
std::string_view trimmed(std::string_view value)
{
    // Only spaces and tabs count as blanks here, the same blanks the lookup rows strip around a
    // value.
    size_t first = value.find_first_not_of(" \t");
    // An empty value, or one made only of blanks, reads back as empty.
    if (first == std::string_view::npos)
        return {};
    // The length runs from the first to the last non-blank inclusive: for " 2 ", first is 1 and
    // last is 1, giving "2".
    return value.substr(first, value.find_last_not_of(" \t") - first + 1);
}

// One write row holds the text before, the key and value passed to SetProfileValue, and the exact
// text expected after, byte for byte.
struct SetCase {
    const char* name;
    std::string before;
    const char* key;
    const char* value;
    std::string after;
};

// Every row is also read back: the written key gives the written value.
TEST(ProfileTextTest, SetsOneKeyAndLeavesEveryOtherByte)
{
    // A replaced value keeps the key's spelling and the blanks before =, and loses only the old
    // value's trailing blanks. A new key goes right after the section's last key line, ahead of
    // blank and comment lines, and a missing section is appended at the end. New lines copy the
    // first line's end, an unfinished last line gets one first, and a lone \r closing a \r\n text
    // gains its \n. A key above every section is never replaced.
    const SetCase cases[] = {
        { "empty text", "", "Speed", "20", "[Lumero32]\nSpeed=20\n" },
        { "replace in place", "; top\n[Other]\nSpeed=1\n[Lumero32]\n  speed = 5  \nSize=3\n", "Speed", "30",
            "; top\n[Other]\nSpeed=1\n[Lumero32]\n  speed = 30\nSize=3\n" },
        { "replace the first of two", "[Lumero32]\nSpeed=1\nSpeed=2\n", "Speed", "7",
            "[Lumero32]\nSpeed=7\nSpeed=2\n" },
        { "replace with empty", "[Lumero32]\nSpeed=1\n", "Speed", "", "[Lumero32]\nSpeed=\n" },
        { "add after the section's last key", "[Lumero32]\nSize=1\n\n; next\n[Other]\nA=1\n", "Speed", "2",
            "[Lumero32]\nSize=1\nSpeed=2\n\n; next\n[Other]\nA=1\n" },
        { "add to a section without keys", "[Lumero32]\n[Other]\n", "Speed", "2", "[Lumero32]\nSpeed=2\n[Other]\n" },
        { "add to the first of two sections", "[Lumero32]\nA=1\n[Lumero32]\nB=2\n", "Speed", "2",
            "[Lumero32]\nA=1\nSpeed=2\n[Lumero32]\nB=2\n" },
        { "crlf kept", "[Lumero32]\r\nSize=1\r\n", "Speed", "2", "[Lumero32]\r\nSize=1\r\nSpeed=2\r\n" },
        { "crlf new section", "[Other]\r\nA=1", "Speed", "2", "[Other]\r\nA=1\r\n[Lumero32]\r\nSpeed=2\r\n" },
        { "no final newline", "[Lumero32]\nSize=1", "Speed", "2", "[Lumero32]\nSize=1\nSpeed=2\n" },
        { "replace without final newline", "[Lumero32]\nSpeed=1", "Speed", "22", "[Lumero32]\nSpeed=22" },
        { "ends between cr and lf", "[Lumero32]\r\nSize=1\r", "Speed", "2", "[Lumero32]\r\nSize=1\r\nSpeed=2\r\n" },
        { "cr kept", "[Lumero32]\rSize=1\r", "Speed", "2", "[Lumero32]\rSize=1\rSpeed=2\r" },
        { "cr new section", "[Other]\rA=1", "Speed", "2", "[Other]\rA=1\r[Lumero32]\rSpeed=2\r" },
        { "replace in a cr file", "[Lumero32]\rSpeed=1\rSize=3\r", "Speed", "30", "[Lumero32]\rSpeed=30\rSize=3\r" },
        { "mixed: the first line's end", "[Lumero32]\r\nSize=1\nA=2\r", "Speed", "2",
            "[Lumero32]\r\nSize=1\nA=2\r\nSpeed=2\r\n" },
        { "mixed: lf first", "[Lumero32]\nSize=1\r\nA=2\r", "Speed", "2", "[Lumero32]\nSize=1\r\nA=2\rSpeed=2\n" },
        { "byte order mark kept", "\xEF\xBB\xBF[Lumero32]\r\nSpeed=1\r\n", "Speed", "2",
            "\xEF\xBB\xBF[Lumero32]\r\nSpeed=2\r\n" },
        { "byte order mark alone", "\xEF\xBB\xBF", "Speed", "2", "\xEF\xBB\xBF[Lumero32]\nSpeed=2\n" },
        { "garbage kept", "\0\xff\n=x\nno equals\n[Lumero32]\n"s, "Speed", "2",
            "\0\xff\n=x\nno equals\n[Lumero32]\nSpeed=2\n"s },
        { "key before any section untouched", "Speed=1\n", "Speed", "2", "Speed=1\n[Lumero32]\nSpeed=2\n" },
        { "value with outer blanks", "", "Speed", " 2 ", "[Lumero32]\nSpeed= 2 \n" },
    };
    for (const SetCase& c : cases) {
        SCOPED_TRACE(c.name);
        // None of these rows is refused, so ASSERT_TRUE ends the test before an empty optional
        // could be dereferenced.
        std::optional<std::string> after = SetProfileValue(c.before, Section, c.key, c.value);
        ASSERT_TRUE(after);
        EXPECT_EQ(*after, c.after);
        // Reading back ties the two functions together: whatever SetProfileValue writes,
        // FindProfileValue must find again under the same key.
        std::optional<std::string_view> readBack = FindProfileValue(*after, Section, c.key);
        ASSERT_TRUE(readBack);
        // The read value is compared with the trimmed given value, since blanks around a value are
        // dropped on read: " 2 " is stored as given but reads back as "2".
        EXPECT_EQ(*readBack, trimmed(c.value));
    }
}

// The fifth argument is a line end used only when the text has no line end to copy. The empty text
// and "; note" take \r\n, while a text whose lines end in \n keeps \n. The unfinished "; note"
// line is closed before the header is appended.
TEST(ProfileTextTest, NewLinesTakeTheGivenLineEndOnlyInATextWithoutOne)
{
    EXPECT_EQ(SetProfileValue("", Section, "Speed", "20", "\r\n"), "[Lumero32]\r\nSpeed=20\r\n");
    EXPECT_EQ(SetProfileValue("; note", Section, "Speed", "20", "\r\n"), "; note\r\n[Lumero32]\r\nSpeed=20\r\n");
    EXPECT_EQ(SetProfileValue("[Lumero32]\nA=1\n", Section, "Speed", "20", "\r\n"), "[Lumero32]\nA=1\nSpeed=20\n");
    // A written value is stored as it is given, quotes included.
    EXPECT_EQ(SetProfileValue("", Section, "WaveFile", "\"a.wav\"", "\n"), "[Lumero32]\nWaveFile=\"a.wav\"\n");
}

// SetProfileValue returns nullopt for anything that would change the file's layout once written on
// one line. That covers a line break anywhere, = in a key, a key starting with [ or ;, a
// blank-only key, and ] in a section name.
TEST(ProfileTextTest, RefusesWhatALineCannotHold)
{
    const struct {
        const char* name;
        std::string_view section;
        std::string_view key;
        std::string_view value;
    } cases[] = {
        { "newline in value", Section, "WaveFile", "a\nb" },
        { "carriage return in value", Section, "WaveFile", "a\r" },
        { "= in key", Section, "a=b", "1" },
        { "key like a section", Section, "[x", "1" },
        { "key like a comment", Section, ";x", "1" },
        { "key of blanks", Section, "  ", "1" },
        { "] in section", "a]b", "Speed", "1" },
        { "newline in section", "a\nb", "Speed", "1" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The text already holds the section and Speed, so each refusal comes from the arguments
        // alone, not from anything missing in the text.
        EXPECT_FALSE(SetProfileValue("[Lumero32]\nSpeed=1\n", c.section, c.key, c.value));
    }
}

} // namespace
