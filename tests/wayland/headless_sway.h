#pragma once

#include "platform/raster/surface.h"
#include "tests/support/temp_folder.h"

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// A headless sway of the test's own, with one output, HEADLESS-1 of 640x480
// at 0,0; more with swaymsg create_output. Sway refuses to run as root, so
// under root it runs as the unprivileged user 65534 in a folder that user
// owns, its HOME and XDG_RUNTIME_DIR. The compositor ends and the folder goes
// with the object.
//
// Given a host, sway runs nested instead, as a client of the host with each
// output a window there (WL-1, WL-2, ...): closing such a window takes its
// output away, which Debian 12's headless outputs cannot do (sway 1.7 fails
// to disable them).
//
// With `xwayland`, sway serves X clients too (its XWayland, started at the
// first X client); xDisplay() names the X display for them. With two
// `outputs`, the headless sway has HEADLESS-2 of 320x240 at 640,0 from its
// start as well. `config` goes at the end of sway's configuration, where it
// wins over what stands before it (another size for HEADLESS-1, say).
//
// Its seat has no keyboard until a client makes one: wtype's lives only as
// long as wtype. addKeyboard() gives it one that stays, as a desktop's.
class HeadlessSway {
public:
    explicit HeadlessSway(
        const HeadlessSway* host = nullptr, bool xwayland = false, int outputs = 1, const std::string& config = {});
    ~HeadlessSway();
    HeadlessSway(const HeadlessSway&) = delete;
    HeadlessSway& operator=(const HeadlessSway&) = delete;

    // Empty when sway is up; else what went wrong.
    const std::string& failure() const { return m_failure; }
    // The absolute path of its Wayland socket, for WaylandConnection::open.
    std::string socket() const { return m_directory + "/" + m_socketName; }
    const std::string& directory() const { return m_directory; }
    // The X display of sway's XWayland (":N"); empty without one.
    std::string xDisplay() const;

    // Runs `command` with sh as sway's user, with WAYLAND_DISPLAY and SWAYSOCK
    // set, and returns its exit status (-1 when it had to be killed after 20
    // seconds); its standard output in `output`.
    int run(const std::string& command, std::string* output = nullptr) const;
    // Starts `command` as run() does but returns at once: its pid, for ended().
    int start(const std::string& command) const;
    // Whether the command start() began has ended; reaps it. Ask again as
    // often as you like.
    static bool ended(int pid);
    // Whether a program of ours started by startOwn() or start() has ended,
    // reaped with its wait status in `status`: a condition for waitFor().
    static bool reaped(int pid, int& status);
    // Ends it for good, where a test gave up waiting for it.
    static void killAndReap(int pid, int& status);
    // Whether the toolkit's Wayland platform plugin (qt6-wayland) is installed.
    static bool toolkitWaylandPluginInstalled();
    // Starts a program of ours as runOwn() does but returns at once: its pid,
    // for ended(); its standard input is a pipe, whose writing end lands in
    // `input`.
    int startOwn(const std::vector<std::string>& arguments, int* input) const;
    // A program of ours, run as this process's user with the compositor named
    // by its socket's path.
    int runOwn(const std::vector<std::string>& arguments, std::string* output = nullptr) const;
    // swaymsg with these arguments; true when sway says it succeeded.
    bool swaymsg(const std::string& arguments, std::string* output = nullptr) const;

    // Whether sway's tree holds a window titled `name` (an X window through
    // XWayland, or a Wayland one) or a Wayland window of that app_id, and
    // whether it has the focus; the tree read in `tree` for a failure's
    // message.
    struct Window {
        bool exists = false;
        bool focused = false;
    };
    Window window(const std::string& name, std::string* tree = nullptr) const;

    // Whether sway has an output of this name (it may come a while after
    // create_output under a host).
    bool hasOutput(const std::string& name) const;

    // A virtual keyboard in the seat until sway ends, as a desktop has one:
    // a client started after it has its keyboard from the start. True once
    // sway lists it.
    bool addKeyboard();
    // Runs wtype once with these keys and modifiers ("-k x", "-M alt -k F4
    // -m alt"): they come at once after its keymap, as from every client
    // that types through a virtual keyboard. True when wtype succeeded.
    bool type(const std::string& keys) const;

    // grim's picture (of what its options choose) as pixels; an empty
    // surface when grim fails.
    platform::Surface screenshot(const std::string& grimOptions) const;
    // A binary PPM (P6, 8 bits) as a surface; empty when it is not one.
    static platform::Surface surfaceFromPpm(const std::string& ppm);

    // The sanitizers' options of this process's environment, NAME=value each,
    // for the compositors and whatever they start, which begin from an
    // emptied environment: a sanitized program that they start runs with
    // the options (and suppressions) of the suite too.
    static std::vector<std::string> sanitizerOptions();

    // Checks `condition` until it holds, at most `timeout`; false on a time-out.
    static bool waitFor(
        const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(10));

private:
    std::vector<std::string> asSwayUser(const std::vector<std::string>& command) const;

    std::unique_ptr<test_support::TempFolder> m_folder;
    std::string m_directory;
    std::string m_socketName;
    std::string m_ipcSocket;
    std::string m_failure;
    int m_pid = -1;
    int m_keyboardPid = -1;
};
