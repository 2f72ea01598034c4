#pragma once

// The process's command line, cut into arguments, and the role chosen by the
// first argument.

#include <string>
#include <string_view>

// The command line as one text: the arguments joined by single blanks, each
// one that is empty or holds a blank or control character in double quotes,
// so that CommandLineArgument gives every argument back whole.
std::string ProcessCommandLine(int argc, char** argv);

// Argument `index` of the command line; index 0 is the program as typed.
// Blanks and control characters (codes 1 to 32) separate arguments; a pair of
// double quotes standing alone is no argument; double quotes keep blanks
// inside an argument and are dropped. An argument past the end is empty.
std::string CommandLineArgument(std::string_view commandLine, int index);

enum class SaverMode { Configure, Saver, Preview, Password };

// Exact, case-sensitive comparison: "/c" "-c" configure, "/s" "-s" saver,
// "/p" "-p" preview, "/a" password; anything else, or nothing, the saver.
SaverMode RoleFromArgument(std::string_view firstArgument);
