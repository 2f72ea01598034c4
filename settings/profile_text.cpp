#include "settings/profile_text.h"

#include <algorithm>
#include <cstddef>

namespace {

constexpr std::string_view ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::string_view Blanks = " \t";

std::string_view trim(std::string_view s)
{
    size_t first = s.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    size_t last = s.find_last_not_of(Blanks);
    return s.substr(first, last - first + 1);
}

bool sameName(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z')
            x = char(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z')
            y = char(y - 'A' + 'a');
        if (x != y)
            return false;
    }
    return true;
}

// One line: [begin, end) is its content without the line end; next is where
// the following line begins (the text's size for the last line).
struct Line {
    size_t begin;
    size_t end;
    size_t next;
};

// A line ends in CRLF, LF or CR alone, as the profile calls read it (an
// old Mac editor's file, or one that an editor mixed).
Line lineAt(std::string_view text, size_t begin)
{
    size_t end = text.find_first_of("\r\n", begin);
    if (end == std::string_view::npos)
        return { begin, text.size(), text.size() };
    if (text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n')
        return { begin, end, end + 2 };
    return { begin, end, end + 1 };
}

size_t contentStart(std::string_view text) { return text.starts_with(ByteOrderMark) ? ByteOrderMark.size() : 0; }

// Where the key stands in the text, as far as a read or a write needs it.
struct KeyPlace {
    bool sectionFound = false;
    size_t insertAt = 0; // just after the last key line (or header) of the first matching section
    bool keyFound = false;
    size_t valueBegin = 0; // after "=" and the blanks that follow it
    size_t valueEnd = 0; // the trimmed value's end
    size_t lineEnd = 0; // the content end of the key's line
};

// What one line is to the reader. `name` is trimmed; for a key, `equals` is
// the position of its first "=" within the line's content.
struct LineMeaning {
    enum class Kind { Other, Section, Key } kind = Kind::Other;
    std::string_view name;
    size_t equals = 0;
};

LineMeaning meaningOf(std::string_view content)
{
    std::string_view trimmed = trim(content);
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
        return {};
    if (trimmed.front() == '[') {
        size_t close = trimmed.find(']');
        if (close == std::string_view::npos)
            return {};
        return { LineMeaning::Kind::Section, trim(trimmed.substr(1, close - 1)) };
    }
    size_t equals = content.find('=');
    if (equals == std::string_view::npos)
        return {};
    return { LineMeaning::Kind::Key, trim(content.substr(0, equals)), equals };
}

void markValue(KeyPlace& place, const Line& line, std::string_view content, size_t equals)
{
    std::string_view afterEquals = content.substr(equals + 1);
    size_t skip = std::min(afterEquals.find_first_not_of(Blanks), afterEquals.size());
    place.keyFound = true;
    place.valueBegin = line.begin + equals + 1 + skip;
    place.valueEnd = place.valueBegin + trim(afterEquals).size();
    place.lineEnd = line.end;
}

KeyPlace locateKey(std::string_view text, std::string_view section, std::string_view key)
{
    KeyPlace place;
    bool inSection = false; // inside a section named `section`
    bool inFirstSection = false;
    for (size_t pos = contentStart(text); pos < text.size();) {
        Line line = lineAt(text, pos);
        pos = line.next;
        std::string_view content = text.substr(line.begin, line.end - line.begin);
        LineMeaning meaning = meaningOf(content);
        if (meaning.kind == LineMeaning::Kind::Section) {
            inSection = sameName(meaning.name, section);
            inFirstSection = inSection && !place.sectionFound;
            place.sectionFound = place.sectionFound || inSection;
        }
        if (meaning.kind == LineMeaning::Kind::Other || !inSection)
            continue;
        if (inFirstSection)
            place.insertAt = line.next;
        if (meaning.kind == LineMeaning::Kind::Key && sameName(meaning.name, key)) {
            markValue(place, line, content, meaning.equals);
            return place;
        }
    }
    return place;
}

// The text's own line end: that of its first line.
std::string_view lineEndOf(std::string_view text, std::string_view newLineEnd)
{
    size_t end = text.find_first_of("\r\n");
    if (end == std::string_view::npos)
        return newLineEnd;
    if (text[end] == '\n')
        return "\n";
    return end + 1 < text.size() && text[end + 1] == '\n' ? "\r\n" : "\r";
}

// A name must come back as itself from a line we compose: no line break, and
// nothing that would make the line a section header, a comment or a
// different key.
bool storableName(std::string_view name, bool isSection)
{
    if (name.empty() || name.find_first_of("\r\n") != std::string_view::npos)
        return false;
    if (isSection)
        return name.find(']') == std::string_view::npos;
    return name.find('=') == std::string_view::npos && name.front() != '[' && name.front() != ';'
        && name.front() != '#';
}

} // namespace

std::optional<std::string_view> FindProfileValue(std::string_view text, std::string_view section, std::string_view key)
{
    KeyPlace place = locateKey(text, trim(section), trim(key));
    if (!place.keyFound)
        return std::nullopt;
    std::string_view value = text.substr(place.valueBegin, place.valueEnd - place.valueBegin);
    // As Windows' profile calls read it: a value in a matching pair of
    // double (or single) quotes is what stands between them.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        value = value.substr(1, value.size() - 2);
    return value;
}

std::optional<std::string> SetProfileValue(std::string_view text, std::string_view section, std::string_view key,
    std::string_view value, std::string_view newLineEnd)
{
    section = trim(section);
    key = trim(key);
    if (!storableName(section, true) || !storableName(key, false)
        || value.find_first_of("\r\n") != std::string_view::npos)
        return std::nullopt;

    KeyPlace place = locateKey(text, section, key);
    std::string result;
    result.reserve(text.size() + section.size() + key.size() + value.size() + 8);
    if (place.keyFound) {
        result.append(text.substr(0, place.valueBegin));
        result.append(value);
        result.append(text.substr(place.lineEnd));
        return result;
    }

    std::string_view lineEnd = lineEndOf(text, newLineEnd);
    size_t insertAt = place.sectionFound ? place.insertAt : text.size();
    result.append(text.substr(0, insertAt));
    // The last line of the text may lack its line end, or half of a CRLF.
    if (insertAt > contentStart(text)) {
        const char last = text[insertAt - 1];
        if (last == '\r' && lineEnd == "\r\n")
            result.append("\n");
        else if (last != '\r' && last != '\n')
            result.append(lineEnd);
    }
    if (!place.sectionFound) {
        result.append("[").append(section).append("]").append(lineEnd);
    }
    result.append(key).append("=").append(value).append(lineEnd);
    result.append(text.substr(insertAt));
    return result;
}
