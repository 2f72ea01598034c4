/*
 * Reads the words after --idle into an IdleRequest: the action (run, enable or disable) and an
 * optional idle time from --after. Parsing stops at the first bad argument. The request then
 * carries an error text for stderr, with the fields read up to that point.
 */
#include "startup/idle/idle_request.h"

#include "startup/cmdline/command_line.h"

namespace {

// Takes only one to five decimal digits, so the value tops out at 99999 and cannot overflow
// uint32_t. The range check then keeps 1..LongestIdleSeconds: "0300" gives 300, while "90000", "0"
// and "-5" give nothing.
std::optional<uint32_t> secondsOf(const std::string& text)
{
    if (text.empty() || text.size() > 5)
        return std::nullopt;
    uint32_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        value = value * 10 + uint32_t(c - '0');
    }
    if (value < 1 || value > LongestIdleSeconds)
        return std::nullopt;
    return value;
}

} // namespace

IdleRequest ParseIdleRequest(std::string_view commandLine)
{
    IdleRequest request;
    bool actionGiven = false;
    const std::vector<std::string> arguments = CommandLineArguments(commandLine);
    // Index 0 is the program and index 1 is --idle, so the options start at 2.
    for (size_t index = 2; index < arguments.size(); ++index) {
        const std::string& argument = arguments[index];
        if (argument == "--after") {
            // The ++index consumes the value so it is not read as an option. When --after is the
            // last word, the value is empty and the error says that none followed.
            const std::string value = index + 1 < arguments.size() ? arguments[++index] : std::string();
            request.afterSeconds = secondsOf(value);
            if (!request.afterSeconds) {
                request.error = "--after needs a whole number of seconds from 1 to "
                    + std::to_string(LongestIdleSeconds)
                    + (value.empty() ? std::string(", and none followed") : ", not '" + value + "'");
                return request;
            }
        } else if (argument == "--enable" || argument == "--disable") {
            const IdleAction action = argument == "--enable" ? IdleAction::Enable : IdleAction::Disable;
            // Only mixing the two actions is refused; "--enable --enable" is accepted.
            if (actionGiven && action != request.action) {
                request.error = "--enable and --disable exclude each other";
                return request;
            }
            request.action = action;
            actionGiven = true;
        } else {
            request.error = "unknown option of --idle: '" + argument + "'";
            return request;
        }
    }
    return request;
}
