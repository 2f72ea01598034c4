#pragma once

// Small readers of the words in a line of a configuration file, for the
// files of other programs that we read (the desktop's wallpaper settings,
// xscreensaver's list).

#include <charconv>
#include <optional>
#include <string_view>

// `text` without the blanks (spaces, tabs, line ends) before and after it.
inline std::string_view TrimmedBlanks(std::string_view text)
{
    constexpr std::string_view Blanks = " \t\r\n";
    const size_t first = text.find_first_not_of(Blanks);
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(Blanks) - first + 1);
}

// The whole number that `text` is, blanks around it aside; nothing for any
// other text, or a number beyond int.
inline std::optional<int> WholeNumber(std::string_view text)
{
    text = TrimmedBlanks(text);
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}
