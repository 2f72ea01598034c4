#pragma once

// What `lumero32 --idle ...` asks for: run the idle launcher, or turn its
// start with the session on or off. Plain C++: the command line's words only.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

enum class IdleAction { Run, Enable, Disable };

struct IdleRequest {
    IdleAction action = IdleAction::Run;
    // --after SECONDS: the idle time, in place of the desktop's own.
    std::optional<uint32_t> afterSeconds;
    // What is wrong with the arguments, for stderr; empty when nothing is.
    std::string error;
};

inline constexpr const char* IdleRoleArgument = "--idle";
// The longest idle time taken: a day.
inline constexpr uint32_t LongestIdleSeconds = 86400;

// The request of a command line whose first argument is IdleRoleArgument,
// read from its further arguments.
IdleRequest ParseIdleRequest(std::string_view commandLine);
