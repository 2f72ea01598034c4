#pragma once

// Runs an event handler so that an error raised inside it ends only that
// handler: the error is shown in the error box and the program goes on.
// Nothing escapes it.

#include <functional>

void RunHandler(const std::function<void()>& handler);
