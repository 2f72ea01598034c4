#pragma once

// What becomes of an error that no event handler caught: one report for
// every platform's entry.

#include <functional>

// Runs the program's role and returns its exit code. An error that escapes
// the role ends it: its message goes to the standard error stream (a
// daemon's log; a Windows program without a console drops it) and into the
// error box captioned "ｱﾌﾟﾘｹｰｼｮﾝ ｴﾗｰ", and the exit code is 1.
// beforeReport, when given, runs first: what an entry must undo before the
// box shows.
int RunReportingUnhandledErrors(const std::function<int()>& role, const std::function<void()>& beforeReport = {});
