/*
 * Finds the running program's file through /proc/self/exe; no command line is offered on this
 * platform.
 */
#include "platform/files/program_file.h"

#include <filesystem>
#include <string_view>
#include <system_error>

std::optional<std::string> ProgramFilePath()
{
    std::error_code error;
    std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
    // An unreadable link, as on a system without /proc, gives nullopt.
    if (error)
        return std::nullopt;
    // The kernel marks a program file that was removed while it runs.
    std::string text = program.string();
    // For "/opt/app/saver (deleted)" the result is "/opt/app/saver".
    constexpr std::string_view deletedMark = " (deleted)";
    if (text.ends_with(deletedMark))
        text.resize(text.size() - deletedMark.size());
    return text;
}

std::string ProgramFilePathFailure() { return "/proc/self/exe cannot be read"; }

std::optional<std::string> ProgramCommandLine() { return std::nullopt; }
