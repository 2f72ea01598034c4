/*
 * Tests AddToXscreensaverList and RemoveFromXscreensaverList, which edit the program list of an
 * xscreensaver settings file as text. Adding takes the user's file (or nothing) and the daemon's
 * app-defaults text; removing takes the file alone. Each returns new text, whether it changed, a
 * summary and an error. The three readers below check the result without the code under test:
 * entriesOf gives the list entries, resourceOf one resource's value, and linesBesideTheList every
 * line outside the list. Together they show that the list was edited and the rest of the file was
 * kept.
 */
#include "startup/cmdline/xscreensaver_list.h"

#include <gtest/gtest.h>

#include <sstream>
#include <vector>

namespace {

// An app-defaults list as xscreensaver ships it: entries with visuals, one
// marked "-", the last one not continued.
const std::string Defaults = "*mode:\t\t\trandom\n"
                             "*programs:\t\t\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                             "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                             "\t\t\t\tattraction --root\t\t\t    \\n\n"
                             "*pointerPollTime:\t0:00:05\n";

// A user's file as xscreensaver-settings writes it, "Only One Screen Saver"
// on its fourth entry.
const std::string UserFile = "# XScreenSaver Preferences File\n"
                             "timeout:\t0:10:00\n"
                             "mode:\t\tone\n"
                             "selected:\t3\n"
                             "\n"
                             "programs:\t\t\t\t\t\t\t      \\\n"
                             "\t\t\t\tmaze --root\t\t\t\t    \\n\\\n"
                             "- GL: \t\t\t\tsuperquadrics --root\t\t\t    \\n\\\n"
                             "\t\t\t\tattraction --root\t\t\t    \\n\\\n"
                             "  \"Blitspin\"  blitspin --root --delay 3    \\n\\\n"
                             "\t\t\t\tgreynetic --root\t\t\t    \\n\\\n"
                             "\n"
                             "\n"
                             "pointerHysteresis: 10\n";

// The list's entries, read the plain way from the one-entry-a-line form.
std::vector<std::string> entriesOf(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> entries;
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        // The "programs:" line itself gives no entry. The app-defaults spell it "*programs:", so
        // this reader only finds the list in the user-file form that the changes write.
        if (!inList) {
            inList = line.starts_with("programs:");
            continue;
        }
        // The trailing backslash is taken off before the literal "\n" separator that sits just in
        // front of it. For example, "maze --root\t\t\t\t    \\n\\" loses "\", then "\n", and is
        // trimmed to "maze --root".
        const bool more = line.ends_with("\\");
        if (more)
            line.pop_back();
        if (line.ends_with("\\n"))
            line.resize(line.size() - 2);
        // A blank line gives no entry, and without a backslash it still ends the list. In UserFile
        // this happens at the empty line after greynetic.
        const size_t first = line.find_first_not_of(" \t");
        if (first != std::string::npos)
            entries.push_back(line.substr(first, line.find_last_not_of(" \t") - first + 1));
        if (!more)
            break;
    }
    return entries;
}

// The value of a simple resource line `name:`; empty when there is none.
std::string resourceOf(const std::string& text, const std::string& name)
{
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        // The name must start the line, so the app-defaults' "*mode:" is not read as "mode". Only
        // the first matching line counts.
        if (line.starts_with(name + ":")) {
            // The blanks after the colon are skipped, so "selected:\t3" gives "3". A line with
            // nothing after the colon gives "".
            const size_t first = line.find_first_not_of(" \t", name.size() + 1);
            return first == std::string::npos ? "" : line.substr(first);
        }
    }
    return {};
}

// The lines outside the list, in order.
std::vector<std::string> linesBesideTheList(const std::string& text)
{
    std::istringstream in(text);
    std::vector<std::string> lines;
    bool inList = false;
    for (std::string line; std::getline(in, line);) {
        // The "programs:" line opens the list and is never collected.
        if (line.starts_with("programs:"))
            inList = true;
        else if (!inList)
            lines.push_back(line);
        // The list ends at the first later line with no trailing backslash. That line is dropped
        // too, because inList was still true when it was read. In UserFile it is the first empty
        // line, so the second empty line and "pointerHysteresis: 10" are collected.
        if (inList && !line.ends_with("\\") && !line.starts_with("programs:"))
            inList = false;
    }
    return lines;
}

} // namespace

TEST(XscreensaverList, WithoutAFileTheDaemonsOwnListIsWrittenWithOursFirst)
{
    for (const bool select : { false, true }) {
        SCOPED_TRACE(select ? "selected" : "not selected");
        // With no user file, the list comes from the app-defaults alone.
        const XscreensaverListChange change = AddToXscreensaverList(std::nullopt, Defaults, select);
        ASSERT_TRUE(change.error.empty()) << change.error;
        EXPECT_TRUE(change.changed);
        EXPECT_EQ(entriesOf(change.text),
            (std::vector<std::string> {
                "lumero32 --root", "maze --root", "- GL: \t\t\t\tsuperquadrics --root", "attraction --root" }));
        // With select, "mode: one" and "selected: 0" point at our entry in first place. Without
        // it, neither resource is written.
        EXPECT_EQ(resourceOf(change.text, "mode"), select ? "one" : "");
        EXPECT_EQ(resourceOf(change.text, "selected"), select ? "0" : "");
        // The app-defaults' other resources stay the daemon's to give.
        EXPECT_EQ(change.text.find("pointerPollTime"), std::string::npos);
        EXPECT_FALSE(change.summary.empty());
    }
}

TEST(XscreensaverList, AddingToAUsersFileKeepsItsLinesAndItsChoice)
{
    struct Case {
        const char* name;
        bool select;
        const char* mode;
        const char* selected;
    };
    for (const Case& c : { Case { "kept", false, "one", "4" }, Case { "ours", true, "one", "0" } }) {
        SCOPED_TRACE(c.name);
        const XscreensaverListChange change = AddToXscreensaverList(UserFile, Defaults, c.select);
        ASSERT_TRUE(change.error.empty()) << change.error;
        EXPECT_TRUE(change.changed);
        const std::vector<std::string> entries = entriesOf(change.text);
        // The five entries of the user's list plus ours make six.
        ASSERT_EQ(entries.size(), 6u);
        EXPECT_EQ(entries[0], "lumero32 --root");
        // Indexes count from zero, so the user's "selected: 3" named Blitspin. With ours put in at
        // 0, Blitspin is at 4.
        EXPECT_EQ(entries[4], "\"Blitspin\"  blitspin --root --delay 3");
        EXPECT_EQ(resourceOf(change.text, "mode"), c.mode);
        // Without --select the user's choice, the fourth entry, is the fifth now.
        EXPECT_EQ(resourceOf(change.text, "selected"), c.selected);
        EXPECT_EQ(resourceOf(change.text, "timeout"), "0:10:00");
        EXPECT_EQ(resourceOf(change.text, "pointerHysteresis"), "10");
    }
}

TEST(XscreensaverList, AnEntryThereAlreadyIsEnabledOrLeftAsItIs)
{
    std::string disabled = UserFile;
    // The 21 characters are the four tabs and "attraction --root". They become a disabled "-"
    // entry of ours, found by path and carrying an extra option, at index 2.
    disabled.replace(disabled.find("\t\t\t\tattraction --root"), 21,
        "- GL: \"Lumero32\" /usr/libexec/xscreensaver/lumero32 --root --size 50");
    XscreensaverListChange change = AddToXscreensaverList(disabled, Defaults, true);
    ASSERT_TRUE(change.error.empty()) << change.error;
    std::vector<std::string> entries = entriesOf(change.text);
    // There are still five entries: the existing entry is recognised as ours and enabled in place,
    // without its "- ", instead of a new one being added. With select, "selected" becomes its
    // index, 2.
    ASSERT_EQ(entries.size(), 5u);
    EXPECT_EQ(entries[2], "GL: \"Lumero32\" /usr/libexec/xscreensaver/lumero32 --root --size 50");
    EXPECT_EQ(resourceOf(change.text, "selected"), "2");

    // A second run changes nothing.
    const XscreensaverListChange again = AddToXscreensaverList(change.text, Defaults, true);
    EXPECT_FALSE(again.changed) << again.summary;
    EXPECT_EQ(again.text, change.text);
    // Adding again, with or without select, reports no change.
    EXPECT_FALSE(AddToXscreensaverList(change.text, Defaults, false).changed);
}

TEST(XscreensaverList, AFileWithoutAListGetsTheDaemonsListAfterItsOwnLines)
{
    const std::string file = "timeout:\t0:05:00\nlock:\t\tFalse\n";
    const XscreensaverListChange change = AddToXscreensaverList(file, Defaults, false);
    ASSERT_TRUE(change.error.empty()) << change.error;
    // A file without a list keeps its own lines first, unchanged. The list after them is ours plus
    // the daemon's three entries.
    EXPECT_TRUE(change.text.starts_with(file)) << change.text;
    EXPECT_EQ(entriesOf(change.text).size(), 4u);
    EXPECT_EQ(resourceOf(change.text, "lock"), "False");
}

TEST(XscreensaverList, WithoutAnyListNothingIsWritten)
{
    for (const std::optional<std::string>& file :
        { std::optional<std::string>(), std::optional<std::string>("lock: True\n") }) {
        // With no list in the defaults, there is nothing to add to. Both an absent file and a file
        // without a list give an error and no change.
        const XscreensaverListChange change = AddToXscreensaverList(file, "", true);
        EXPECT_FALSE(change.error.empty());
        EXPECT_FALSE(change.changed);
    }
}

TEST(XscreensaverList, RemovingTakesOutEveryEntryOfOursAndKeepsTheChoiceOnItsEntry)
{
    struct Case {
        const char* name;
        bool selectOurs;
        const char* mode;
        const char* selected;
    };
    for (const Case& c :
        { Case { "ours selected", true, "random", "-1" }, Case { "another selected", false, "one", "3" } }) {
        SCOPED_TRACE(c.name);
        std::string file = AddToXscreensaverList(UserFile, Defaults, c.selectOurs).text;
        // A second entry of ours, by path, as a user may have added by hand.
        file.replace(file.find("\t\t\t\tgreynetic --root"), 20, "- /usr/bin/lumero32 --root --speed 3");
        const XscreensaverListChange change = RemoveFromXscreensaverList(file);
        EXPECT_TRUE(change.changed);
        EXPECT_EQ(entriesOf(change.text),
            (std::vector<std::string> { "maze --root", "- GL: \t\t\t\tsuperquadrics --root", "attraction --root",
                "\"Blitspin\"  blitspin --root --delay 3" }));
        EXPECT_EQ(resourceOf(change.text, "mode"), c.mode);
        EXPECT_EQ(resourceOf(change.text, "selected"), c.selected);
        // The count of lines outside the list is unchanged, so the choice is rewritten in place,
        // not added or dropped.
        EXPECT_EQ(linesBesideTheList(change.text).size(), linesBesideTheList(UserFile).size());
    }
}

TEST(XscreensaverList, RemovingWhereThereIsNothingOfOursChangesNothing)
{
    std::string other = UserFile;
    // "lumero32x" only begins with our name. Removal must compare the whole program name and leave
    // this entry alone.
    other.replace(other.find("maze --root"), 11, "lumero32x --root");
    for (const std::string& file : { UserFile, other, std::string("lock: False\n"), std::string() }) {
        const XscreensaverListChange change = RemoveFromXscreensaverList(file);
        EXPECT_FALSE(change.changed) << file;
        EXPECT_EQ(change.text, file);
        EXPECT_FALSE(change.summary.empty());
    }
}

TEST(XscreensaverList, AddThenRemoveGivesTheUsersListAndLinesBack)
{
    const std::string added = AddToXscreensaverList(UserFile, Defaults, true).text;
    const std::string removed = RemoveFromXscreensaverList(added).text;
    EXPECT_EQ(entriesOf(removed), entriesOf(UserFile));
    std::vector<std::string> expected = linesBesideTheList(UserFile);
    std::vector<std::string> got = linesBesideTheList(removed);
    // Only the choice changed: ours was selected and is gone.
    for (std::string& line : expected) {
        if (line.starts_with("mode:"))
            line = "mode:\t\t\trandom";
        if (line.starts_with("selected:"))
            line = "selected:\t\t-1";
    }
    EXPECT_EQ(got, expected);
}
