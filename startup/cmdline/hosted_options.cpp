/*
 * Turns a daemon's options into SettingsOverrides through a table of Option entries, each holding
 * a closure that checks its value and sets one field. ParseHostedOptions cuts the line once, finds
 * where the options start, then walks them in turn. Each option is looked up by exact name, takes
 * the next argument as its value when it needs one, and runs its setter. The first unknown name,
 * missing value or rejected value stops the walk, and an error text names the culprit. Number
 * ranges are not written here but taken from the dialog's scroll bars, so the options and the
 * dialog accept the same values.
 */
#include "startup/cmdline/hosted_options.h"

#include "dialog/form/spot_set_layout.h"
#include "settings/settings.h"
#include "startup/cmdline/command_line.h"

#include <array>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace {

using Setter = std::function<std::string(SettingsOverrides&, const std::string& value)>;

// `takesValue` makes the parser consume the next argument and hand it to `set`; an option without
// one gets an empty text.
struct Option {
    std::string_view name;
    bool takesValue;
    Setter set; // returns an error text, empty when the value was taken
};

// A daemon's value means what the same value set in the dialog would, so the
// dialog's scroll bar is the one place that holds its range.
const spot_set_layout::ScrollRange& dialogRange(std::string_view scrollBar)
{
    return spot_set_layout::ControlNamed(spot_set_layout::SpotSetForm(), scrollBar).range;
}

std::string rangeText(const spot_set_layout::ScrollRange& range)
{
    return std::to_string(range.minimum) + " to " + std::to_string(range.maximum);
}

// The range is copied into the closure when the table is built. Text that ParseIntegerText
// rejects, such as "12ms", or a number outside the range leaves the field untouched and returns
// the error.
Setter number(std::optional<int32_t> SettingsOverrides::*field, std::string_view name, std::string_view scrollBar)
{
    const spot_set_layout::ScrollRange range = dialogRange(scrollBar);
    return [=](SettingsOverrides& o, const std::string& value) -> std::string {
        std::optional<int32_t> n = ParseIntegerText(value);
        if (!n || *n < range.minimum || *n > range.maximum)
            return std::string(name) + " needs a number from " + rangeText(range) + ", not '" + value + "'";
        o.*field = *n;
        return {};
    };
}

// For the flag options: the stored value comes from the table, not the command line, so the text
// passed in is ignored.
template <typename T> Setter fixed(std::optional<T> SettingsOverrides::*field, T value)
{
    return [=](SettingsOverrides& o, const std::string&) -> std::string {
        o.*field = value;
        return {};
    };
}

Setter text(std::optional<std::string> SettingsOverrides::*field)
{
    return [=](SettingsOverrides& o, const std::string& value) -> std::string {
        o.*field = value;
        return {};
    };
}

// Only the exact lowercase words match: "rgb" stores 0, "bmp" 1 and "screen" 2; "RGB" or "2" gives
// the error.
Setter mode()
{
    return [](SettingsOverrides& o, const std::string& value) -> std::string {
        const std::pair<std::string_view, int32_t> modes[] = { { "rgb", 0 }, { "bmp", 1 }, { "screen", 2 } };
        for (auto [word, number] : modes) {
            if (value == word) {
                o.RGBorBmp = number;
                return {};
            }
        }
        return "--mode needs rgb, bmp or screen, not '" + value + "'";
    };
}

const std::array<Option, 19>& options()
{
    using O = SettingsOverrides;
    // A function-local static, built on the first call; that is also when the two dialog ranges
    // are copied into the number setters.
    static const std::array<Option, 19> table = { {
        { "--speed", true, number(&O::Speed, "--speed", spot_set_layout::names::SpeedSet) },
        { "--size", true, number(&O::Size, "--size", spot_set_layout::names::SizeSet) },
        { "--cross", false, fixed(&O::Action, 0) },
        { "--reflection", false, fixed(&O::Action, 1) },
        { "--mode", true, mode() },
        { "--bmp", true, text(&O::BackBmpFile) },
        { "--sound", false, fixed(&O::WaveYesorNo, 0) },
        { "--no-sound", false, fixed(&O::WaveYesorNo, 1) },
        { "--wave", true, text(&O::WaveFile) },
        { "--normal", false, fixed(&O::Control, 0) },
        { "--play", false, fixed(&O::Control, 1) },
        { "--stop-on-key", false, fixed(&O::StopOnKey, true) },
        { "--no-stop-on-key", false, fixed(&O::StopOnKey, false) },
        { "--stop-on-mouse-move", false, fixed(&O::StopOnMouseMove, true) },
        { "--no-stop-on-mouse-move", false, fixed(&O::StopOnMouseMove, false) },
        { "--stop-on-mouse-click", false, fixed(&O::StopOnMouseClick, true) },
        { "--no-stop-on-mouse-click", false, fixed(&O::StopOnMouseClick, false) },
        // The host window among the options (HostWindowText reads it).
        { "--window-id", true, [](O&, const std::string&) { return std::string(); } },
        { "-window-id", true, [](O&, const std::string&) { return std::string(); } },
    } };
    return table;
}

// Where the options begin: after "--root", or after "--window-id ID".
size_t firstOptionIndex(const std::vector<std::string>& arguments)
{
    // Argument 0 is the program. For "prog --window-id 0x1a --size 5" the options start at 3, past
    // the ID; for "prog --root --size 5" they start at 2; with neither marker, at 1.
    const std::string first = arguments.size() > 1 ? arguments[1] : std::string();
    if (first == "--window-id" || first == "-window-id")
        return 3;
    if (first == "--root" || first == "-root")
        return 2;
    return 1;
}

} // namespace

std::string HostedOptionsUsage()
{
    // The usage text fetches the dialog ranges on each call, so it shows the same bounds the
    // number setters check.
    const spot_set_layout::ScrollRange& speed = dialogRange(spot_set_layout::names::SpeedSet);
    return "  --speed N        frame time in milliseconds, " + std::to_string(speed.minimum) + " (fast) to "
        + std::to_string(speed.maximum) + " (slow)\n" + "  --size N         spot diameter in pixels, "
        + rangeText(dialogRange(spot_set_layout::names::SizeSet)) + "\n"
        + "  --cross          the spots pass through each other when they meet\n"
          "  --reflection     the spots rebound when they meet\n"
          "  --mode MODE      what the spots show: rgb, bmp or screen\n"
          "  --bmp FILE       the BMP picture of the bmp mode\n"
          "  --sound          play the meeting sound\n"
          "  --no-sound       keep quiet\n"
          "  --wave FILE      the meeting sound's file\n"
          "  --normal, --play, --[no-]stop-on-key, --[no-]stop-on-mouse-move,\n"
          "  --[no-]stop-on-mouse-click\n"
          "                   taken as the settings file's keys; a daemon owns the\n"
          "                   input, so these change nothing while hosted\n";
}

HostedOptions ParseHostedOptions(std::string_view commandLine)
{
    HostedOptions result;
    // Cut once: a daemon may pass any number of options.
    const std::vector<std::string> arguments = CommandLineArguments(commandLine);
    auto argumentAt = [&](size_t i) { return i < arguments.size() ? arguments[i] : std::string(); };
    // For "prog --root --speed 30 --cross" the walk starts at 2: "--speed" takes "30" and moves i
    // to 3, i = 4 sets Action to 0, and i = 5 is past the end.
    for (size_t i = firstOptionIndex(arguments);; ++i) {
        const std::string argument = argumentAt(i);
        // The options end at the first empty argument, which argumentAt gives past the end of the
        // list.
        if (argument.empty())
            return result;
        const Option* option = nullptr;
        // The table's names are distinct, so at most one candidate matches.
        for (const Option& candidate : options()) {
            if (argument == candidate.name)
                option = &candidate;
        }
        if (!option) {
            result.error = "unknown option '" + argument + "'";
            return result;
        }
        std::string value;
        if (option->takesValue) {
            // The pre-increment moves past the value, so the next round reads the argument after
            // it; a value-taking option that comes last finds empty text here and fails.
            value = argumentAt(++i);
            if (value.empty()) {
                result.error = argument + " needs a value";
                return result;
            }
        }
        // The setter's text becomes the error as it is. Values set before a failure stay in
        // result.overrides, and a later option for the same field overwrites an earlier one.
        result.error = option->set(result.overrides, value);
        if (!result.error.empty())
            return result;
    }
}
