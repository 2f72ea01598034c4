/*
 * Edits the text of ~/.xscreensaver as a vector of lines. splitLines cuts the text, findList finds
 * the `programs:` block and splits its value into entries, the public functions change the entries
 * and the `mode:` and `selected:` resources, and joinLines puts the text back. The list changes
 * only through replaceList, which swaps the old block's lines for newly formatted ones in the same
 * place. A simple resource goes through setResource, which overwrites its first line or appends
 * one. Splitting and joining restore an untouched text exactly, so comparing the result with the
 * old text tells whether anything changed.
 */
#include "startup/cmdline/xscreensaver_list.h"

#include "common/text_words.h"

#include <algorithm>
#include <charconv>
#include <vector>

namespace {

constexpr std::string_view Blanks = " \t";

// The file as lines without their line ends, and whether its last line had one.
struct Lines {
    std::vector<std::string> lines;
    bool finalNewline = true;
};

Lines splitLines(std::string_view text)
{
    Lines result;
    // An empty text gives no lines and counts as ending in a newline. "a\nb" gives "a" and "b"
    // with finalNewline false, and joinLines then adds no newline after "b".
    result.finalNewline = text.empty() || text.back() == '\n';
    size_t start = 0;
    while (start < text.size()) {
        const size_t end = text.find('\n', start);
        if (end == std::string_view::npos) {
            result.lines.emplace_back(text.substr(start));
            break;
        }
        result.lines.emplace_back(text.substr(start, end - start));
        start = end + 1;
    }
    return result;
}

std::string joinLines(const Lines& file)
{
    std::string text;
    for (size_t i = 0; i < file.lines.size(); ++i) {
        text += file.lines[i];
        if (i + 1 < file.lines.size() || file.finalNewline)
            text += '\n';
    }
    return text;
}

bool continues(const std::string& line) { return !line.empty() && line.back() == '\\'; }

// The text after "name:" when the line sets that resource ("name", "*name" or
// "XScreenSaver.name", as the user's file and the app-defaults file write it).
std::optional<std::string_view> valueOf(std::string_view line, std::string_view name)
{
    // Only the first matching prefix is removed. The name must then be followed by blanks and a
    // colon only: "*programs :" matches, "programsX:" does not. The value comes back untrimmed.
    std::string_view rest = TrimmedBlanks(line);
    for (std::string_view prefix : { "XScreenSaver.", "XScreenSaver*", "*", "." }) {
        if (rest.starts_with(prefix)) {
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    if (!rest.starts_with(name))
        return std::nullopt;
    rest.remove_prefix(name.size());
    const size_t colon = rest.find_first_not_of(Blanks);
    if (colon == std::string_view::npos || rest[colon] != ':')
        return std::nullopt;
    return rest.substr(colon + 1);
}

// The first line that sets the resource, skipping comments and the lines that
// continue another resource's value.
std::optional<size_t> findResource(const std::vector<std::string>& lines, std::string_view name)
{
    bool continuation = false;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A line counts as continued when the line before it ended in a backslash. This is worked
        // out for every line, comments too, and a continued line is never taken as a resource even
        // when it looks like one.
        const bool inside = continuation;
        continuation = continues(lines[i]);
        const std::string_view text = TrimmedBlanks(lines[i]);
        if (inside || text.starts_with('#') || text.starts_with('!'))
            continue;
        if (valueOf(lines[i], name))
            return i;
    }
    return std::nullopt;
}

// The list's lines: from the `programs:` line to the first that does not continue.
struct Block {
    size_t first = 0;
    size_t last = 0;
    std::vector<std::string> entries;
};

std::optional<Block> findList(const std::vector<std::string>& lines)
{
    const std::optional<size_t> start = findResource(lines, "programs");
    if (!start)
        return std::nullopt;
    Block block { *start, *start, {} };
    // The block grows while its last line ends in a backslash; a backslash on the file's final
    // line ends it there.
    while (continues(lines[block.last]) && block.last + 1 < lines.size())
        ++block.last;
    std::string value;
    for (size_t i = block.first; i <= block.last; ++i) {
        // The first line adds only its text after `programs:`, which valueOf finds because
        // findResource matched that line. Each line loses its trailing backslash before joining.
        std::string_view line = i == block.first ? *valueOf(lines[i], "programs") : std::string_view(lines[i]);
        if (continues(lines[i]))
            line.remove_suffix(1);
        value += line;
    }
    std::string_view rest = value;
    while (!rest.empty()) {
        // Entries are split at the two characters backslash and n, trimmed, and empty ones
        // dropped.
        const size_t end = rest.find("\\n");
        const std::string_view entry = TrimmedBlanks(rest.substr(0, end));
        if (!entry.empty())
            block.entries.emplace_back(entry);
        if (end == std::string_view::npos)
            break;
        rest.remove_prefix(end + 2);
    }
    return block;
}

bool isDisabled(std::string_view entry) { return TrimmedBlanks(entry).starts_with('-'); }

// As xscreensaver writes it: one entry a line, the last one not continued.
std::vector<std::string> listLines(const std::vector<std::string>& entries)
{
    // Each entry gets its own line ending in backslash and n, plus a continuing backslash on all
    // but the last. An entry marked "-" gets no leading tabs, so the "-" starts its line.
    std::vector<std::string> lines { "programs:\t\t\t\t\t\t\t      \\" };
    for (size_t i = 0; i < entries.size(); ++i)
        lines.push_back((isDisabled(entries[i]) ? "" : "\t\t\t\t") + entries[i] + "\t\t\t\t    \\n"
            + (i + 1 < entries.size() ? "\\" : ""));
    return lines;
}

// Whether the entry runs this program: `[-] [VISUAL:] ["Name"] command` whose
// command's file is named lumero32, by name or by path.
bool isOurs(std::string_view entry)
{
    // Strips a leading "-", a first word ending in ":" without "/", and a quoted name, then keeps
    // the command's last path part. `- GL: "Lumero" /usr/bin/lumero32 --root` matches. An unclosed
    // quote leaves nothing, and "lumero32.sh" does not match.
    std::string_view rest = TrimmedBlanks(entry);
    if (rest.starts_with('-'))
        rest = TrimmedBlanks(rest.substr(1));
    const std::string_view word = rest.substr(0, rest.find_first_of(Blanks));
    if (word.ends_with(':') && word.find('/') == std::string_view::npos)
        rest = TrimmedBlanks(rest.substr(word.size()));
    if (rest.starts_with('"')) {
        const size_t close = rest.find('"', 1);
        rest = close == std::string_view::npos ? std::string_view() : TrimmedBlanks(rest.substr(close + 1));
    }
    std::string_view command = rest.substr(0, rest.find_first_of(Blanks));
    const size_t slash = command.rfind('/');
    if (slash != std::string_view::npos)
        command.remove_prefix(slash + 1);
    return command == "lumero32";
}

// A simple resource: read, and set in place or added at the end.
std::optional<std::string> resource(const Lines& file, std::string_view name)
{
    const std::optional<size_t> line = findResource(file.lines, name);
    if (!line)
        return std::nullopt;
    return std::string(TrimmedBlanks(*valueOf(file.lines[*line], name)));
}

void setResource(Lines& file, std::string_view name, std::string_view value)
{
    // Names under seven characters get three tabs, longer ones two. This puts the values of
    // "mode:" and "selected:" both at column 24 with tab stops of eight.
    std::string line = std::string(name) + ":" + (name.size() < 7 ? "\t\t\t" : "\t\t") + std::string(value);
    if (const std::optional<size_t> found = findResource(file.lines, name))
        file.lines[*found] = std::move(line);
    else
        file.lines.push_back(std::move(line));
}

void replaceList(Lines& file, const std::optional<Block>& old, const std::vector<std::string>& entries)
{
    std::vector<std::string> lines = listLines(entries);
    // An existing block is replaced in place, whatever its length. Otherwise the new block goes at
    // the end, after a blank line unless the last line is already blank.
    if (old) {
        file.lines.erase(file.lines.begin() + static_cast<std::ptrdiff_t>(old->first),
            file.lines.begin() + static_cast<std::ptrdiff_t>(old->last + 1));
        file.lines.insert(file.lines.begin() + static_cast<std::ptrdiff_t>(old->first), lines.begin(), lines.end());
    } else {
        if (!file.lines.empty() && !TrimmedBlanks(file.lines.back()).empty())
            file.lines.emplace_back();
        file.lines.insert(file.lines.end(), lines.begin(), lines.end());
    }
    file.finalNewline = true;
}

} // namespace

XscreensaverListChange AddToXscreensaverList(
    const std::optional<std::string>& userFile, std::string_view defaults, bool select)
{
    XscreensaverListChange change;
    Lines file;
    if (userFile) {
        change.text = *userFile;
        file = splitLines(*userFile);
    } else {
        file.lines = { "# XScreenSaver Preferences File",
            "# Made by lumero32 --add-to-xscreensaver: xscreensaver's own list of programs, lumero32 first.", "" };
    }
    std::optional<Block> list = findList(file.lines);
    std::vector<std::string> entries;
    if (list) {
        entries = list->entries;
    } else {
        const std::optional<Block> standard = findList(splitLines(defaults).lines);
        if (!standard || standard->entries.empty()) {
            change.error = "xscreensaver's own list of programs was not found (is xscreensaver installed?)";
            return change;
        }
        entries = standard->entries;
    }

    const auto ours = std::find_if(entries.begin(), entries.end(), [](const std::string& e) { return isOurs(e); });
    int index = 0;
    // A file without its own list must get the defaults' list written in, even when that list
    // already holds this program.
    bool listChanged = !list;
    std::vector<std::string> summary;
    if (ours == entries.end()) {
        listChanged = true;
        entries.insert(entries.begin(), std::string(XscreensaverEntry));
        summary.push_back(std::string("added \"") + std::string(XscreensaverEntry) + "\" first to the list"
            + (list ? "" : " (xscreensaver's own list)"));
        // The entries behind it moved down by one: a choice stays with its entry.
        const std::optional<int> selected = WholeNumber(resource(file, "selected").value_or(""));
        if (!select && selected && *selected >= 0)
            setResource(file, "selected", std::to_string(*selected + 1));
    } else {
        index = static_cast<int>(ours - entries.begin());
        if (isDisabled(*ours)) {
            listChanged = true;
            *ours = std::string(TrimmedBlanks(TrimmedBlanks(*ours).substr(1)));
            summary.push_back("enabled \"" + *ours + "\" in the list");
        } else {
            summary.push_back("\"" + *ours + "\" is in the list already");
        }
    }
    if (listChanged)
        replaceList(file, list, entries);
    if (select) {
        // A missing `mode:` compares unequal to "one". Both lines are written unless mode is "one"
        // and `selected:` already parses to the entry's index.
        if (resource(file, "mode") != "one" || WholeNumber(resource(file, "selected").value_or("")) != index) {
            setResource(file, "mode", "one");
            setResource(file, "selected", std::to_string(index));
            summary.push_back("selected it (mode: one)");
        } else {
            summary.push_back("selected already");
        }
    }

    const std::string text = joinLines(file);
    // With a user file whose entry is present and enabled and no select, the text stays byte for
    // byte the same and changed stays false.
    change.changed = !userFile || text != *userFile;
    change.text = text;
    for (size_t i = 0; i < summary.size(); ++i)
        change.summary += (i ? "; " : "") + summary[i];
    return change;
}

XscreensaverListChange RemoveFromXscreensaverList(std::string_view userFile)
{
    XscreensaverListChange change;
    change.text = std::string(userFile);
    Lines file = splitLines(userFile);
    const std::optional<Block> list = findList(file.lines);
    // Without a list, or with no entry of this program, the text comes back as given with changed
    // false.
    if (!list) {
        change.summary = "no list of programs here, so nothing to take out";
        return change;
    }
    std::vector<std::string> kept;
    std::vector<int> removed;
    // Every matching entry goes, not only the first, and their indexes are kept to correct
    // `selected:`.
    for (size_t i = 0; i < list->entries.size(); ++i) {
        if (isOurs(list->entries[i]))
            removed.push_back(static_cast<int>(i));
        else
            kept.push_back(list->entries[i]);
    }
    if (removed.empty()) {
        change.summary = "lumero32 is not in the list";
        return change;
    }
    replaceList(file, list, kept);
    change.summary = "took \"" + list->entries[static_cast<size_t>(removed.front())] + "\" out of the list";
    if (const std::optional<int> selected = WholeNumber(resource(file, "selected").value_or(""))) {
        if (std::find(removed.begin(), removed.end(), *selected) != removed.end()) {
            setResource(file, "selected", "-1");
            if (resource(file, "mode") == "one") {
                setResource(file, "mode", "random");
                change.summary += "; it was the one selected, so the mode is random again";
            }
        } else {
            // Otherwise `selected:` moves down by the number of removed entries before it. With
            // entries 1 and 4 removed, 5 becomes 3 and 2 becomes 1; -1 stays.
            const auto before = std::count_if(removed.begin(), removed.end(), [&](int i) { return i < *selected; });
            if (before > 0)
                setResource(file, "selected", std::to_string(*selected - static_cast<int>(before)));
        }
    }
    change.text = joinLines(file);
    change.changed = true;
    return change;
}
