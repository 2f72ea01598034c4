/*
 * Starts test children with fork and execvp, optionally in a new session. Their stdout or stdin
 * can be tied to a pipe whose parent end is handed back through SpawnOptions. The other functions
 * take the pid that Spawn returns. FinishReading drains the output until EOF or a deadline, then
 * reaps the child. Ended and Reaped poll without blocking, and KillAndReap and Stop force an end.
 */
#include "tests/support/spawn.h"

#include "tests/support/wait_until.h"

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace test_support {

pid_t Spawn(const std::vector<std::string>& arguments, const SpawnOptions& options)
{
    int outputFds[2] = { -1, -1 };
    int inputFds[2] = { -1, -1 };
    // Both pipes are close-on-exec. The dup2 copies onto stdin or stdout do not keep that flag, so
    // only those ends survive exec.
    if ((options.outputFd && pipe2(outputFds, O_CLOEXEC) != 0) || (options.inputFd && pipe2(inputFds, O_CLOEXEC) != 0))
        return -1;
    // Made before fork: only async-signal-safe calls between fork and exec.
    std::vector<char*> argv;
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        if (options.ownGroup)
            setsid();
        if (options.outputFd)
            dup2(outputFds[1], STDOUT_FILENO);
        if (options.inputFd)
            dup2(inputFds[0], STDIN_FILENO);
        // A folder that cannot be entered exits with 126 and a failed exec with 127, so the two
        // can be told apart.
        if (!options.folder.empty() && chdir(options.folder.c_str()) != 0)
            _exit(126);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    if (options.outputFd) {
        // The parent closes the child's write end, so reading sees EOF once the child and its
        // heirs close theirs. If fork failed, the read end is closed as well and -1 is handed
        // back.
        close(outputFds[1]);
        *options.outputFd = pid > 0 ? outputFds[0] : (close(outputFds[0]), -1);
    }
    if (options.inputFd) {
        close(inputFds[0]);
        *options.inputFd = pid > 0 ? inputFds[1] : (close(inputFds[1]), -1);
    }
    return pid;
}

pid_t SpawnShell(const std::string& command, const SpawnOptions& options)
{
    return Spawn({ "/bin/sh", "-c", command }, options);
}

int FinishReading(pid_t pid, int outputFd, std::string* output, std::chrono::steady_clock::time_point deadline)
{
    char chunk[65536];
    for (;;) {
        const auto left
            = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                  .count();
        pollfd watched { outputFd, POLLIN, 0 };
        // Poll gets the milliseconds left, rounded down. If the deadline passes, the poll times
        // out or it fails, the child is killed, so the waitpid below cannot hang.
        if (left <= 0 || poll(&watched, 1, int(left)) <= 0) {
            kill(pid, SIGKILL);
            break;
        }
        const ssize_t got = read(outputFd, chunk, sizeof chunk);
        // A read of 0 is EOF: every writer has closed the pipe.
        if (got <= 0)
            break;
        if (output)
            output->append(chunk, size_t(got));
    }
    close(outputFd);
    int status = 0;
    waitpid(pid, &status, 0);
    // Any death by signal, including the kill above, gives -1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

bool Ended(pid_t pid)
{
    int status = 0;
    const pid_t reaped = waitpid(pid, &status, WNOHANG);
    // A pid of zero or less counts as ended, and so does ECHILD, meaning no such child or one
    // already reaped.
    return pid <= 0 || reaped == pid || (reaped < 0 && errno == ECHILD);
}

bool Reaped(pid_t pid, int& status) { return waitpid(pid, &status, WNOHANG) == pid; }

void KillAndReap(pid_t pid, int& status)
{
    kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
}

void Stop(pid_t pid, std::chrono::milliseconds grace, bool group)
{
    if (pid <= 0)
        return;
    // With group, the negative pid signals the whole process group. After setsid from ownGroup,
    // the group id is the child's pid.
    kill(group ? -pid : pid, SIGTERM);
    // Ended reaps the child as soon as it exits, so no waitpid is needed on this path.
    if (WaitUntil([&] { return Ended(pid); }, "", grace))
        return;
    kill(group ? -pid : pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
}

} // namespace test_support
