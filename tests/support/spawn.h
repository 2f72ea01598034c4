#pragma once

// Child processes known by their id, for the harnesses that start servers
// and their clients (compositors, sound servers): started with pipes where
// asked, in a process group of their own where asked, and always reaped.
// ChildProcess (child_process.h) serves a test's one program instead.

#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace test_support {

struct SpawnOptions {
    std::string folder; // the child's working folder; empty: this process's
    int* outputFd = nullptr; // receives the read end of the child's standard output
    int* inputFd = nullptr; // receives the write end of the child's standard input
    bool ownGroup = false; // a session and process group of its own, so that all it starts can be signalled at once
};

// Starts `arguments` (the first found on PATH); its id, or -1.
pid_t Spawn(const std::vector<std::string>& arguments, const SpawnOptions& options = {});
// The same for `sh -c command`.
pid_t SpawnShell(const std::string& command, const SpawnOptions& options = {});

// Reads the child's output until it closes, kills the child at the deadline,
// and reaps it; its exit code, or -1 for a signal.
int FinishReading(pid_t pid, int outputFd, std::string* output, std::chrono::steady_clock::time_point deadline);

// Whether the child has ended: reaped now, or by someone before.
bool Ended(pid_t pid);
// Whether it was reaped now, with its status.
bool Reaped(pid_t pid, int& status);
void KillAndReap(pid_t pid, int& status);
// SIGTERM (to its group with `group`), then SIGKILL once `grace` has passed;
// reaped either way.
void Stop(pid_t pid, std::chrono::milliseconds grace, bool group = false);

} // namespace test_support
