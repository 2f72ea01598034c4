/*
 * Tests HostWindowText, which decides from the command line and the XSCREENSAVER_WINDOW value
 * whether the program runs inside another program's window, and which window text to use. It also
 * tests ParseWindowId, which turns that text into a 32-bit window id. Both tests are table-driven,
 * with a trace naming each case.
 */
#include "startup/cmdline/hosted_role.h"

#include <gtest/gtest.h>

namespace {

struct HostCase {
    const char* name;
    const char* line;
    const char* environment; // XSCREENSAVER_WINDOW, nullptr when unset
    // std::nullopt means the hosted role is not chosen; a string, possibly empty, is the window
    // text picked.
    std::optional<std::string> expected;
};

TEST(HostedRoleTest, ChoosesTheHostedRoleOnlyAsDaemonsAskForIt)
{
    // --window-id or -window-id wins over the environment when it comes first or right after
    // --root or -root. A non-empty XSCREENSAVER_WINDOW counts only with no argument or --root or
    // -root first. /s, /c, /p, /a, -s, other options and --ROOT keep the ordinary roles.
    const HostCase cases[] = {
        { "daemon, no argument", "lumero32", "0x600008", "0x600008" },
        { "daemon, --root", "lumero32 --root", "0x600008", "0x600008" },
        { "daemon, -root", "lumero32 -root", "123", "123" },
        { "daemon, --root with more after it", "lumero32 --root --fps", "123", "123" },
        { "daemon value taken as it stands", "lumero32", "abc", "abc" },
        { "--window-id", "lumero32 --window-id 0x2a", nullptr, "0x2a" },
        { "-window-id", "lumero32 -window-id 42", nullptr, "42" },
        { "--window-id wins over the daemon", "lumero32 --window-id 42", "0x600008", "42" },
        { "--window-id without an id", "lumero32 --window-id", nullptr, "" },
        { "/s keeps its role", "lumero32 /s", "0x600008", std::nullopt },
        { "/c keeps its role", "lumero32 /c", "0x600008", std::nullopt },
        { "/p keeps its role", "lumero32 /p 42", "0x600008", std::nullopt },
        { "/a keeps its role", "lumero32 /a", "0x600008", std::nullopt },
        { "-s keeps its role", "lumero32 -s", "0x600008", std::nullopt },
        { "other argument under a daemon", "lumero32 --fps", "0x600008", std::nullopt },
        { "--root without a daemon", "lumero32 --root", nullptr, std::nullopt },
        { "empty daemon value", "lumero32", "", std::nullopt },
        { "nothing at all", "lumero32", nullptr, std::nullopt },
        { "--ROOT is no daemon's", "lumero32 --ROOT", "0x600008", std::nullopt },
        { "xscreensaver's preview pane", "lumero32 --root --size 50 --window-id 0x801727", "0x801727", "0x801727" },
        { "--window-id after --root wins", "lumero32 --root --window-id 42", "0x600008", "42" },
        { "--window-id after --root, no daemon", "lumero32 -root -window-id 42", nullptr, "42" },
        { "--window-id after another first argument", "lumero32 /s --window-id 42", "0x600008", std::nullopt },
    };
    for (const HostCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(HostWindowText(c.line, c.environment), c.expected);
    }
}

TEST(HostedRoleTest, ReadsWindowIdsInDecimalAndHexadecimal)
{
    // Only decimal or 0x/0X hexadecimal filling the whole text and fitting in 32 bits is accepted:
    // 4294967296 and 0x100000000 overflow to nullopt, and signs, blanks, an empty hex part or a $
    // prefix are refused.
    const std::pair<const char*, std::optional<uint32_t>> cases[] = {
        { "6291464", 6291464u },
        { "0x600008", 0x600008u },
        { "0X60000A", 0x60000Au },
        { "0xffffffff", 0xFFFFFFFFu },
        { "4294967295", 4294967295u },
        { "0", 0u },
        { "4294967296", std::nullopt },
        { "0x100000000", std::nullopt },
        { "", std::nullopt },
        { "0x", std::nullopt },
        { "abc", std::nullopt },
        { "$1A", std::nullopt },
        { "-5", std::nullopt },
        { "+5", std::nullopt },
        { " 5", std::nullopt },
        { "5 ", std::nullopt },
        { "0x-5", std::nullopt },
    };
    for (const auto& [text, expected] : cases) {
        SCOPED_TRACE(text);
        EXPECT_EQ(ParseWindowId(text), expected);
    }
}

} // namespace
