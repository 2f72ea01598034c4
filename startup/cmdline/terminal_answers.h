#pragma once

// What the program answers in a terminal, on Linux only: "--help" and
// "--version" as the first argument print a text on stdout and end with exit
// code 0, without a display and without a window. Every other first argument
// keeps its role.

#include <optional>
#include <string>
#include <string_view>

// The text for a first argument of "--help" or "--version" (exact), else
// nothing; `version` is the program's version.
std::optional<std::string> TerminalAnswer(std::string_view firstArgument, std::string_view version);
