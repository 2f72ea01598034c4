#pragma once

#include "platform/raster/surface.h"
#include "tests/support/temp_folder.h"

#include <memory>
#include <string>
#include <vector>

// GNOME's compositor of the test's own: gnome-shell (on mutter) headless,
// with virtual monitors of 1280x720 side by side, no X server, its own
// session and system buses and its own folder (its HOME and XDG_RUNTIME_DIR);
// under root it runs as the unprivileged user 65534, as a desktop's shell
// runs as its user.
// It runs in the shell's unsafe mode, which opens two of its D-Bus
// interfaces to any client: org.gnome.Shell.Screenshot, through which the
// test sees the screen (since GNOME 41 only the shell's own tools may use it
// otherwise), and org.gnome.Shell.Eval, through which the test closes the
// overview the shell starts in and types and moves the pointer through
// virtual input devices of the shell's seat (mutter offers clients no
// virtual keyboard or pointer protocol). The shell's top bar is there
// headless, as on a desktop. The compositor and its folder go with the
// object.
class HeadlessGnome {
public:
    explicit HeadlessGnome(int monitors = 1);
    ~HeadlessGnome();
    HeadlessGnome(const HeadlessGnome&) = delete;
    HeadlessGnome& operator=(const HeadlessGnome&) = delete;

    // Empty when the shell is up, its overview closed, its keyboard and
    // pointer made; else what went wrong.
    const std::string& failure() const { return m_failure; }
    const std::string& directory() const { return m_directory; }
    // The whole layout, the monitors on side by side.
    TRect layout() const { return { 0, 0, 1280 * m_monitorsOn, 720 }; }

    // Only the first `count` of its monitors on, side by side, as the
    // desktop's display settings turn one off or on again (mutter's
    // org.gnome.Mutter.DisplayConfig); true once the shell has that many.
    bool setMonitorsOn(int count);

    // Runs `command` with sh in the shell's session (its user, WAYLAND_DISPLAY,
    // the buses, HOME); its exit status (-1 when it failed to run or was
    // killed), its standard output in `output`.
    int run(const std::string& command, std::string* output = nullptr) const;
    // Starts `command` as run() does but returns at once: its pid.
    int start(const std::string& command) const;

    // Runs a piece of the shell's JavaScript: true when it ran, with the
    // text of its value (as JSON) in `answer`, else the error there.
    bool eval(const std::string& script, std::string* answer = nullptr) const;

    // The whole screen as the shell composes it, without the pointer; an
    // empty surface when the shell does not answer.
    platform::Surface screenshot() const;

    // The keys with these evdev codes pressed in turn and released the other
    // way round (a chord: Alt, F4), on the shell's virtual keyboard, which
    // has been there since the start.
    bool typeKeys(const std::vector<int>& codes) const;
    // The last lines of the shell's log and of the services its session
    // bus started, for a failure's message.
    std::string logTail(size_t lines = 12) const;
    // The pointer moved by (dx, dy).
    bool movePointer(int dx, int dy) const;

private:
    std::string environment() const;

    std::unique_ptr<test_support::TempFolder> m_folder;
    std::string m_directory;
    std::string m_failure;
    int m_monitors = 1;
    int m_monitorsOn = 1;
    int m_pid = -1;
    mutable int m_shots = 0;
};
