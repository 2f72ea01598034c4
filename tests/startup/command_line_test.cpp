/*
 * Table tests for the command-line helpers. They cover cutting one line into arguments, mapping
 * the first argument to a SaverMode, rebuilding a line from an argv vector, and the start texts.
 * For each line, the single-index cutter CommandLineArgument and the one-pass CommandLineArguments
 * must agree. The index just past the last argument must give an empty string.
 */
#include "startup/cmdline/command_line.h"
#include "startup/cmdline/start_texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace std::string_literals;

struct ArgumentCase {
    const char* name;
    std::string line;
    int index;
    std::string expected;
};

TEST(CommandLineTest, CutsArguments)
{
    // Blanks and control characters separate arguments; quotes group text and are dropped; an
    // empty quoted pair alone is no argument; a NUL ends the line even inside quotes; bytes of
    // UTF-8 text never separate.
    const ArgumentCase cases[] = {
        { "program as typed", "  lumero32 /c", 0, "lumero32" },
        { "first argument", "lumero32 /c", 1, "/c" },
        { "no argument", "lumero32", 1, "" },
        { "past the end", "lumero32 /p 12", 5, "" },
        { "empty line", "", 1, "" },
        { "runs of blanks and controls", " \t lumero32 \x01\x1f /p \n 123 ", 2, "123" },
        { "quotes dropped", "lumero32 \"/c\"", 1, "/c" },
        { "quoted blanks", "\"/opt/my savers/lumero32\" /p 7", 0, "/opt/my savers/lumero32" },
        { "after quoted blanks", "\"/opt/my savers/lumero32\" /p 7", 2, "7" },
        { "quotes inside an argument", "x a\"b c\"d e", 1, "ab cd" },
        { "unclosed quote runs to the end", "x \"a b", 1, "a b" },
        { "empty pair is no argument", "x \"\" /c", 1, "/c" },
        { "two empty pairs", "x \"\"\"\" /s", 1, "/s" },
        { "empty pair before text", "x \"\"y", 1, "y" },
        { "colon suffix kept", "x /c:1234", 1, "/c:1234" },
        { "utf-8 is no separator", "x ルメロ", 1, "ルメロ" },
        { "nul ends the line", "x\0/c"s, 1, "" },
        { "nul ends a quoted stretch", "x \"a\0b\""s, 1, "a" },
    };
    for (const ArgumentCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(CommandLineArgument(c.line, c.index), c.expected);
        // Cut in one pass, the same arguments; none past the end.
        const std::vector<std::string> all = CommandLineArguments(c.line);
        // An index past the vector counts as the empty string, matching what CommandLineArgument
        // returns.
        EXPECT_EQ(size_t(c.index) < all.size() ? all[size_t(c.index)] : ""s, c.expected);
        // all.size() is one past the last argument and must give an empty string.
        EXPECT_EQ(CommandLineArgument(c.line, int(all.size())), "");
    }
}

TEST(CommandLineTest, RoleFromTheFirstArgument)
{
    // Only the exact lowercase /c, -c, /s, -s, /p, -p and /a pick a role; anything else falls back
    // to Saver, including an uppercase letter, -a, a suffix such as :1234, a trailing blank or an
    // empty argument.
    const struct {
        const char* argument;
        SaverMode role;
    } cases[] = {
        { "/c", SaverMode::Configure },
        { "-c", SaverMode::Configure },
        { "/s", SaverMode::Saver },
        { "-s", SaverMode::Saver },
        { "/p", SaverMode::Preview },
        { "-p", SaverMode::Preview },
        { "/a", SaverMode::Password },
        { "", SaverMode::Saver },
        { "/C", SaverMode::Saver },
        { "/S", SaverMode::Saver },
        { "/P", SaverMode::Saver },
        { "/A", SaverMode::Saver },
        { "-a", SaverMode::Saver },
        { "/c:1234", SaverMode::Saver },
        { "/c ", SaverMode::Saver },
        { "c", SaverMode::Saver },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        EXPECT_EQ(RoleFromArgument(c.argument), c.role);
    }
}

// Argument vectors as a Linux shell hands them over: each argument whole,
// blanks and all, with no quotes of its own.
TEST(CommandLineTest, ProcessArgumentsComeBackWhole)
{
    // Role is read at index 1 and a second value at index 2: an empty argv entry is dropped, so /c
    // moves to index 1; quotes typed around /c are dropped; blanks and tabs inside an entry
    // survive.
    const struct {
        const char* name;
        std::vector<std::string> argv;
        SaverMode role;
        std::string second;
    } cases[] = {
        { "plain", { "/usr/lib/lumero32/lumero32", "/c" }, SaverMode::Configure, "" },
        { "blank in the folder", { "/home/u/my savers/lumero32", "/c" }, SaverMode::Configure, "" },
        { "preview from a blank folder", { "/home/u/my savers/lumero32", "/p", "1234" }, SaverMode::Preview, "1234" },
        { "handle with a trailing blank", { "lumero32", "/p", "12 " }, SaverMode::Preview, "12 " },
        { "handle with a tab", { "lumero32", "-p", "\t7" }, SaverMode::Preview, "\t7" },
        { "quotes typed into the argument", { "lumero32", "\"/c\"", "$1A2B" }, SaverMode::Configure, "$1A2B" },
        { "empty argument is no argument", { "lumero32", "", "/c" }, SaverMode::Configure, "" },
        { "no argument", { "lumero32" }, SaverMode::Saver, "" },
        { "role with a blank", { "lumero32", "/c " }, SaverMode::Saver, "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<char*> argv;
        // A copy is needed because argv takes non-const char pointers, and storage must outlive
        // the call so those pointers stay valid.
        std::vector<std::string> storage = c.argv;
        for (std::string& argument : storage)
            argv.push_back(argument.data());
        // ProcessCommandLine joins the vector into one line, and CommandLineArgument cuts it
        // again; the round trip must give each entry back unchanged.
        std::string line = ProcessCommandLine(int(argv.size()), argv.data());
        EXPECT_EQ(CommandLineArgument(line, 0), c.argv[0]);
        EXPECT_EQ(RoleFromArgument(CommandLineArgument(line, 1)), c.role);
        EXPECT_EQ(CommandLineArgument(line, 2), c.second);
    }
}

TEST(StartTextsTest, DefaultTitleFromTheProgramFileName)
{
    // A title is the file name up to its first dot; an all-uppercase stem gets only its first
    // letter capital, other stems stay as they are, and a name starting with a dot gives an empty
    // title.
    const struct {
        const char* fileName;
        const char* title;
    } cases[] = {
        { "Lumero32.scr", "Lumero32" },
        { "LUMERO32.SCR", "Lumero32" },
        { "MY.SPOTS.SCR", "My" },
        { "lumero32", "lumero32" },
        { "ルメロ.scr", "ルメロ" },
        { ".hidden", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fileName);
        EXPECT_EQ(DefaultApplicationTitle(c.fileName), c.title);
    }
    // The Japanese message quotes the text exactly as given.
    EXPECT_EQ(NotAnIntegerMessage("0x1A2B"), "'0x1A2B' は整数ではありません");
}

} // namespace
