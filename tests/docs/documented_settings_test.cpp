// What the documentation says about the settings, against the code that
// decides it: the ranges of Speed and Size are the dialog's scroll bars in
// the form description, the defaults are the settings keys' table. The pages
// and the installed files (manual page, xscreensaver's description) state
// them by hand, so a change in the code that they miss fails here, with the
// file and the words that disagree.

#include "dialog/form/spot_set_layout.h"
#include "settings/settings_keys.h"

#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

namespace names = spot_set_layout::names;
using spot_set_layout::ScrollRange;

std::string readSource(const std::filesystem::path& relative)
{
    std::ifstream in(std::filesystem::path(LUMERO_SOURCE_DIR) / relative, std::ios::binary);
    if (!in) {
        ADD_FAILURE() << "cannot read " << relative;
        return {};
    }
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

ScrollRange formRange(std::string_view scrollBar)
{
    return spot_set_layout::ControlNamed(spot_set_layout::SpotSetForm(), scrollBar).range;
}

std::string defaultText(const SettingsKey& key)
{
    if (key.type == SettingsKey::Type::String)
        return *key.stringDefault ? key.stringDefault : "empty";
    return std::to_string(key.integerDefault);
}

// How a file divides into entries that each speak of one thing.
enum class Entries {
    TableRows, // Markdown: each line of a table
    TaggedParagraphs, // a manual page: from one .TP, .SH or .SS to the next
    Elements, // XML: from one '<' to the next
};

std::vector<std::string> entriesOf(const std::string& text, Entries kind)
{
    std::vector<std::string> entries;
    if (kind == Entries::Elements) {
        for (size_t at = text.find('<'); at != std::string::npos;) {
            const size_t next = text.find('<', at + 1);
            entries.push_back(text.substr(at, next - at));
            at = next;
        }
        return entries;
    }
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        if (kind == Entries::TableRows) {
            if (line.starts_with('|'))
                entries.push_back(line);
        } else if (entries.empty() || line.starts_with(".TP") || line.starts_with(".SH") || line.starts_with(".SS")) {
            entries.push_back(line + '\n');
        } else {
            entries.back() += line + '\n';
        }
    }
    return entries;
}

// The one entry that holds `mark`; a failure when none or several do.
std::string entryMarked(const std::string& text, Entries kind, std::string_view mark)
{
    std::vector<std::string> found;
    for (const std::string& entry : entriesOf(text, kind))
        if (entry.find(mark) != std::string::npos)
            found.push_back(entry);
    if (found.size() != 1) {
        ADD_FAILURE() << found.size() << " entries hold '" << mark << "', not one";
        return {};
    }
    return found.front();
}

// A number that starts at `at`, moving `at` past it; nothing when none does.
std::optional<int> numberAt(std::string_view text, size_t& at)
{
    size_t end = at;
    while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
        ++end;
    if (end == at || end - at > 9)
        return std::nullopt;
    const int number = std::stoi(std::string(text.substr(at, end - at)));
    at = end;
    return number;
}

// Moves `at` past `word` when the text has it there.
bool skip(std::string_view text, size_t& at, std::string_view word)
{
    if (text.substr(at, word.size()) != word)
        return false;
    at += word.size();
    return true;
}

void skipBlanks(std::string_view text, size_t& at)
{
    while (at < text.size() && std::isspace(static_cast<unsigned char>(text[at])))
        ++at;
}

// "0–40", "20 to 180" or "0 (fast) to 40 (slow)": every range that the text
// states, as its two numbers.
std::vector<std::pair<int, int>> rangesIn(std::string_view text)
{
    std::vector<std::pair<int, int>> ranges;
    for (size_t start = 0; start < text.size(); ++start) {
        if (!std::isdigit(static_cast<unsigned char>(text[start]))
            || (start > 0 && std::isdigit(static_cast<unsigned char>(text[start - 1]))))
            continue;
        size_t at = start;
        const std::optional<int> low = numberAt(text, at);
        if (!low)
            continue;
        if (skip(text, at, " (")) {
            while (at < text.size() && std::islower(static_cast<unsigned char>(text[at])))
                ++at;
            if (!skip(text, at, ")"))
                continue;
        }
        skipBlanks(text, at);
        if (!skip(text, at, "–") && !skip(text, at, "to"))
            continue;
        skipBlanks(text, at);
        if (const std::optional<int> high = numberAt(text, at))
            ranges.emplace_back(*low, *high);
    }
    return ranges;
}

// An XML element's attributes: name="value".
std::map<std::string, std::string> attributesOf(std::string_view element)
{
    std::map<std::string, std::string> attributes;
    for (size_t equals = element.find("=\""); equals != std::string_view::npos;
         equals = element.find("=\"", equals + 1)) {
        size_t name = equals;
        while (name > 0
            && (std::isalnum(static_cast<unsigned char>(element[name - 1])) || element[name - 1] == '-'
                || element[name - 1] == '_'))
            --name;
        const size_t close = element.find('"', equals + 2);
        if (name == equals || close == std::string_view::npos)
            continue;
        attributes[std::string(element.substr(name, equals - name))]
            = std::string(element.substr(equals + 2, close - equals - 2));
    }
    return attributes;
}

// The number after "default " in the text; empty when it states none.
std::string defaultIn(std::string_view text)
{
    const size_t found = text.find("default ");
    if (found == std::string_view::npos)
        return {};
    size_t at = found + 8;
    const std::optional<int> number = numberAt(text, at);
    return number ? std::to_string(*number) : std::string();
}

// The cells of a Markdown table row, trimmed, without the outer bars.
std::vector<std::string> cellsOf(const std::string& row)
{
    std::vector<std::string> cells;
    std::istringstream in(row.substr(1));
    for (std::string cell; std::getline(in, cell, '|');) {
        const size_t first = cell.find_first_not_of(' ');
        const size_t last = cell.find_last_not_of(' ');
        cells.push_back(first == std::string::npos ? std::string() : cell.substr(first, last - first + 1));
    }
    return cells;
}

struct RangeClaim {
    const char* file;
    Entries kind;
    const char* mark; // what the entry that states the range holds
    std::string_view scrollBar;
    const char* key; // the settings key whose default the entry also states; none: no default there
};

const RangeClaim RangeClaims[] = {
    { "docs/settings-file.md", Entries::TableRows, "| `Speed` |", names::SpeedSet, "Speed" },
    { "docs/settings-file.md", Entries::TableRows, "| `Size` |", names::SizeSet, "Size" },
    { "data/lumero32.1", Entries::TaggedParagraphs, ".BI --speed ", names::SpeedSet, nullptr },
    { "data/lumero32.1", Entries::TaggedParagraphs, ".BI --size ", names::SizeSet, nullptr },
    { "data/lumero32.1", Entries::TaggedParagraphs, ".B Speed\n", names::SpeedSet, "Speed" },
    { "data/lumero32.1", Entries::TaggedParagraphs, ".B Size\n", names::SizeSet, "Size" },
    { "data/lumero32.xml", Entries::Elements, "<number id=\"speed\"", names::SpeedSet, "Speed" },
    { "data/lumero32.xml", Entries::Elements, "<number id=\"size\"", names::SizeSet, "Size" },
};

} // namespace

TEST(DocumentedSettings, RangesAndDefaultsAreTheFormsAndTheKeys)
{
    for (const RangeClaim& claim : RangeClaims) {
        SCOPED_TRACE(std::string(claim.file) + ", the entry of '" + claim.mark + "'");
        const std::string entry = entryMarked(readSource(claim.file), claim.kind, claim.mark);
        const ScrollRange range = formRange(claim.scrollBar);
        const std::pair<int, int> expected { range.minimum, range.maximum };
        std::string defaultStated;
        if (claim.kind == Entries::Elements) {
            std::map<std::string, std::string> attributes = attributesOf(entry);
            EXPECT_EQ(attributes["low"], std::to_string(range.minimum)) << entry;
            EXPECT_EQ(attributes["high"], std::to_string(range.maximum)) << entry;
            // A slider's end labels that are numbers are its ends.
            for (const char* label : { "_low-label", "_high-label" }) {
                if (!attributes[label].empty() && std::isdigit(static_cast<unsigned char>(attributes[label][0]))) {
                    EXPECT_EQ(attributes[label], attributes[label == std::string("_low-label") ? "low" : "high"]);
                }
            }
            defaultStated = attributes["default"];
        } else {
            const std::vector<std::pair<int, int>> ranges = rangesIn(entry);
            EXPECT_FALSE(ranges.empty()) << "no range in: " << entry;
            for (const std::pair<int, int>& stated : ranges)
                EXPECT_EQ(stated, expected)
                    << "the form's range is " << range.minimum << " to " << range.maximum << "; the entry: " << entry;
            if (claim.kind == Entries::TableRows && cellsOf(entry).size() > 1)
                defaultStated = cellsOf(entry)[1];
            else
                defaultStated = defaultIn(entry);
        }
        if (claim.key) {
            EXPECT_EQ(defaultStated, defaultText(SettingsKeyNamed(claim.key))) << entry;
        }
    }
}

TEST(DocumentedSettings, SettingsFilePageGivesEveryKeyItsDefault)
{
    const std::string page = readSource("docs/settings-file.md");
    for (const SettingsKey& key : SettingsKeys) {
        SCOPED_TRACE(key.name);
        const std::string row = entryMarked(page, Entries::TableRows, "| `" + std::string(key.name) + "` |");
        const std::vector<std::string> cells = cellsOf(row);
        ASSERT_GE(cells.size(), 3u) << row;
        EXPECT_EQ(cells[1], defaultText(key)) << row;
    }
}

// The pages link to the settings file's page for the ranges rather than
// state them again, so that a new range has one page to change.
TEST(DocumentedSettings, PagesLeaveTheRangesToTheSettingsFilePage)
{
    std::vector<std::filesystem::path> pages { "README.md", "CONTRIBUTING.md" };
    for (const auto& file : std::filesystem::directory_iterator(std::filesystem::path(LUMERO_SOURCE_DIR) / "docs"))
        if (file.path().extension() == ".md" && file.path().filename() != "settings-file.md")
            pages.push_back(std::filesystem::path("docs") / file.path().filename());
    for (const std::filesystem::path& page : pages) {
        SCOPED_TRACE(page.string());
        for (const std::pair<int, int>& stated : rangesIn(readSource(page)))
            for (std::string_view scrollBar : { names::SpeedSet, names::SizeSet }) {
                const ScrollRange range = formRange(scrollBar);
                EXPECT_NE(stated, std::make_pair(range.minimum, range.maximum))
                    << "states the range of " << scrollBar << "; link docs/settings-file.md instead";
            }
    }
}
