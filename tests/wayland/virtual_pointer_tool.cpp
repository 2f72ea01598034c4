// lumero32-wayland-pointer: moves and clicks the compositor's pointer through
// zwlr_virtual_pointer_v1, as a person's mouse would, for the Wayland tests.
//
//   lumero32-wayland-pointer move X Y        to (X, Y) in the output layout's logical pixels
//   lumero32-wayland-pointer click [BUTTON]  press and release (a Linux button code; left by default)
//
// Several commands may follow one another on one command line. With "-" the
// commands come from standard input instead, a line at a time, and the
// pointer lives until its end: a test can wait for the compositor to announce
// the new pointer before moving it. The compositor is WAYLAND_DISPLAY's. Exit
// status 0 when the compositor took every request.

#include "platform/wayland/wayland_connection.h"
#include "platform/wayland/wayland_outputs.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <iostream>
#include <iterator>
#include <linux/input-event-codes.h>
#include <sstream>
#include <string>
#include <vector>

using namespace platform;
using namespace platform::wayland;

namespace {

constexpr auto Timeout = CompositorAnswerTime;

uint32_t nowMilliseconds()
{
    timespec now {};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return uint32_t(now.tv_sec * 1000 + now.tv_nsec / 1000000);
}

int usage()
{
    std::fprintf(stderr, "usage: lumero32-wayland-pointer (move X Y | click [BUTTON])... | -\n");
    return 2;
}

bool parseInt(const char* text, long* value)
{
    char* end = nullptr;
    *value = std::strtol(text, &end, 10);
    return end != text && *end == '\0';
}

// Sends the commands' requests; false when they do not parse.
bool perform(zwlr_virtual_pointer_v1* pointer, const TRect& bounds, const std::vector<std::string>& commands)
{
    for (size_t at = 0; at < commands.size(); ++at) {
        if (commands[at] == "move" && at + 2 < commands.size()) {
            long x = 0, y = 0;
            if (!parseInt(commands[at + 1].c_str(), &x) || !parseInt(commands[at + 2].c_str(), &y) || bounds.isEmpty())
                return false;
            at += 2;
            // Absolute motion is a fraction of the whole layout's box.
            zwlr_virtual_pointer_v1_motion_absolute(pointer, nowMilliseconds(), uint32_t(x - bounds.Left),
                uint32_t(y - bounds.Top), uint32_t(bounds.width()), uint32_t(bounds.height()));
            zwlr_virtual_pointer_v1_frame(pointer);
        } else if (commands[at] == "click") {
            long button = BTN_LEFT;
            if (at + 1 < commands.size() && parseInt(commands[at + 1].c_str(), &button))
                ++at;
            for (const auto state : { WL_POINTER_BUTTON_STATE_PRESSED, WL_POINTER_BUTTON_STATE_RELEASED }) {
                zwlr_virtual_pointer_v1_button(pointer, nowMilliseconds(), uint32_t(button), state);
                zwlr_virtual_pointer_v1_frame(pointer);
            }
        } else {
            return false;
        }
    }
    return true;
}

} // namespace

int main(int argc, char** argv)
{
    const auto connection = WaylandConnection::open(nullptr, Timeout);
    if (!connection) {
        std::fprintf(stderr, "lumero32-wayland-pointer: no Wayland compositor answers\n");
        return 1;
    }
    const Global* managerGlobal = connection->find(zwlr_virtual_pointer_manager_v1_interface.name);
    if (!managerGlobal) {
        std::fprintf(stderr, "lumero32-wayland-pointer: the compositor offers no zwlr_virtual_pointer_manager_v1\n");
        return 1;
    }
    WaylandOutputs outputs(*connection);
    if (!connection->roundtrip(Timeout) || !connection->roundtrip(Timeout)) {
        std::fprintf(stderr, "lumero32-wayland-pointer: the compositor does not answer\n");
        return 1;
    }
    const TRect bounds = LayoutBounds(outputs.layout());
    const auto manager = connection->bind<zwlr_virtual_pointer_manager_v1>(
        *managerGlobal, &zwlr_virtual_pointer_manager_v1_interface, 1);
    const Owned<zwlr_virtual_pointer_v1> pointer(
        zwlr_virtual_pointer_manager_v1_create_virtual_pointer(manager.get(), nullptr));

    if (argc == 2 && std::string(argv[1]) == "-") {
        // The compositor learns of the pointer before the first command comes.
        if (!connection->roundtrip(Timeout))
            return 1;
        for (std::string line; std::getline(std::cin, line);) {
            std::istringstream words(line);
            std::vector<std::string> commands { std::istream_iterator<std::string>(words), {} };
            if (!perform(pointer.get(), bounds, commands))
                return usage();
            if (!connection->roundtrip(Timeout))
                break;
        }
    } else if (!perform(pointer.get(), bounds, std::vector<std::string>(argv + 1, argv + argc))) {
        return usage();
    }
    // The compositor has handled every request once it answers the last.
    if (!connection->roundtrip(Timeout)) {
        std::fprintf(stderr, "lumero32-wayland-pointer: the compositor does not answer\n");
        return 1;
    }
    return 0;
}
