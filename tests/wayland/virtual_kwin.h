#pragma once

#include "platform/raster/surface.h"
#include "tests/support/temp_folder.h"
#include "tests/wayland/headless_sway.h"

#include <memory>
#include <string>

// KDE Plasma's compositor of the test's own: kwin_wayland with outputs of
// 640x480 side by side (the first at 0,0, the next at 640,0, ...), each a
// window of a headless sway that holds them (KWin's windowed mode), no
// XWayland, its own session bus (dbus-run-session) and folder (its HOME,
// XDG_RUNTIME_DIR and TMPDIR). Under root it runs as the unprivileged user
// 65534, as a desktop's compositor runs as its user. It runs with KWin's
// permission checks off, so that clients of its user get its fake-input
// protocol and its screenshot interface.
//
// Its screen is seen through KWin's own interface (org.kde.KWin.ScreenShot2,
// Plasma 5.27 and 6) where KWin runs its screenshot effect, else through the
// holding sway's copy of its screen: KWin 6 runs that effect only with
// OpenGL, which needs a GPU. Where neither gives a picture of the whole
// layout, the fixture fails. The compositors end and the folders go with the
// object.
//
// Debian installs kwin_wayland with a file capability (CAP_SYS_RESOURCE), which
// the kernel refuses to grant where the bounding set lacks it (a container):
// the fixture runs a plain copy of the binary instead.
class VirtualKWin {
public:
    explicit VirtualKWin(int outputs = 1);
    ~VirtualKWin();
    VirtualKWin(const VirtualKWin&) = delete;
    VirtualKWin& operator=(const VirtualKWin&) = delete;

    // Empty when KWin is up and answers on its bus; else what went wrong.
    const std::string& failure() const { return m_failure; }
    // Set, with the end of KWin's log, when KWin itself gave up at its start:
    // a cause in the machine (no renderer, no sockets), not in our program.
    const std::string& unavailable() const { return m_unavailable; }

    // The absolute path of its Wayland socket, for WAYLAND_DISPLAY.
    std::string socket() const { return m_directory + "/wayland-kwin"; }
    const std::string& directory() const { return m_directory; }
    // The whole layout, all outputs side by side.
    TRect layout() const { return { 0, 0, 640 * m_outputs, 480 }; }

    // Runs `command` with sh as KWin's user, with WAYLAND_DISPLAY and the
    // session bus set; its exit status (-1 when it failed to run or was
    // killed), its standard output in `output`.
    int run(const std::string& command, std::string* output = nullptr) const;
    // Starts `command` as run() does but returns at once: its pid.
    int start(const std::string& command) const;

    // The whole screen through KWin's screenshot interface; an empty surface
    // when KWin does not answer, with the cause in `failure` when given.
    platform::Surface screenshot(std::string* failure = nullptr) const;

private:
    // How screenshot() sees KWin's screen.
    enum class SeenThrough { Unknown, KWin, Host };
    enum class Start { Up, GaveUp, TimedOut, WithoutScreenshots };

    void launch();
    Start waitUntilUp(std::string& shotFailure);
    void stop();
    std::string asKWinUser(const std::string& command) const;
    SeenThrough chooseScreenshots(std::string& failure) const;
    bool hostShowsAllOutputs(std::string& failure) const;

    std::unique_ptr<HeadlessSway> m_host;
    SeenThrough m_seenThrough = SeenThrough::Unknown;

    std::unique_ptr<test_support::TempFolder> m_folder;
    std::string m_directory;
    std::string m_bus;
    std::string m_failure;
    std::string m_unavailable;
    int m_outputs = 1;
    int m_pid = -1;
};
