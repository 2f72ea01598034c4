#pragma once

#include <string>

// `lumero32 --idle ...`: the idle launcher, which starts this program's saver
// after the user has been idle, or turns its start with the session on or
// off. Returns the process's exit code.
int RunIdleRole(const std::string& commandLine);
