#pragma once

// The process's command line, cut into arguments, and the role chosen by the
// first argument.

#include <string>
#include <string_view>
#include <vector>

// The command line as one text: the arguments joined by single blanks, each
// one that is empty or holds a blank or control character in double quotes,
// so that CommandLineArgument gives every argument back whole.
std::string ProcessCommandLine(int argc, char** argv);

// Argument `index` of the command line; index 0 is the program as typed.
// Blanks and control characters (codes 1 to 32) separate arguments; a pair of
// double quotes standing alone is no argument; double quotes keep blanks
// inside an argument and are dropped. An argument past the end is empty.
std::string CommandLineArgument(std::string_view commandLine, int index);

// Every argument of the command line, cut as CommandLineArgument cuts them,
// in one pass: element 0 is the program. What walks many arguments takes
// them from here, since each CommandLineArgument call cuts from the start.
std::vector<std::string> CommandLineArguments(std::string_view commandLine);

enum class SaverMode { Configure, Saver, Preview, Password };

// Exact, case-sensitive comparison: "/c" "-c" configure, "/s" "-s" saver,
// "/p" "-p" preview, "/a" password; anything else, or nothing, the saver.
SaverMode RoleFromArgument(std::string_view firstArgument);
