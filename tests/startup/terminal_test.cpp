// What the Linux entry does before any window: --help and --version, and the
// session's runtime folder.

#include "startup/cmdline/runtime_folder.h"
#include "startup/cmdline/terminal_answers.h"

#include <gtest/gtest.h>

namespace {

TEST(TerminalAnswerTest, HelpAndVersionExactlyAsTheFirstArgument)
{
    std::optional<std::string> help = TerminalAnswer("--help", "1.2.3");
    ASSERT_TRUE(help);
    for (const char* part : { "Usage: lumero32", "/c | -c", "/p ID", "--window-id ID", "--speed N", "--mode MODE",
             "--no-sound", "$XDG_CONFIG_HOME/lumero32/", "Exit status" })
        EXPECT_NE(help->find(part), std::string::npos) << part;
    EXPECT_EQ(TerminalAnswer("--version", "1.2.3"), "lumero32 1.2.3\n");
    for (const char* other : { "", "/s", "/c", "-h", "--HELP", "-help", "--version=1", "--root" })
        EXPECT_EQ(TerminalAnswer(other, "1.2.3"), std::nullopt) << other;
}

TEST(RuntimeFolderTest, TheSessionsFolderWhenUnsetAndTheUsersAlone)
{
    const RuntimeFolderFacts ours { true, 1000, 0700 };
    const struct {
        const char* name;
        const char* current;
        RuntimeFolderFacts facts;
        std::optional<std::string> expected;
    } cases[] = {
        { "unset, the user's folder", nullptr, ours, "/run/user/1000" },
        { "empty, the user's folder", "", ours, "/run/user/1000" },
        { "already set", "/tmp/rt", ours, std::nullopt },
        { "no such folder", nullptr, {}, std::nullopt },
        { "not a folder", nullptr, { false, 1000, 0700 }, std::nullopt },
        { "another user's", nullptr, { true, 0, 0700 }, std::nullopt },
        { "others may enter", nullptr, { true, 1000, 0755 }, std::nullopt },
        { "group may write", nullptr, { true, 1000, 0770 }, std::nullopt },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RuntimeFolderToSet(c.current, 1000, c.facts), c.expected);
    }
    EXPECT_EQ(RuntimeFolderToSet(nullptr, 0, { true, 0, 0700 }), "/run/user/0");
}

} // namespace
