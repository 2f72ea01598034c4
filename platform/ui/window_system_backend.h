#pragma once

// One window system of the Linux program (X11, Wayland): everything in which
// one differs from another, behind one object that the program chooses once,
// when it starts (platform/window_system). The program's own calls
// (CreateSaverWindow, ShowCursor, ScreenWidth, SnapshotScreen, ...) reach the
// chosen one; nothing else asks which window system runs.

#include "common/types.h"
#include "platform/ui/saver_window.h"

#include <cstdint>
#include <memory>
#include <optional>

namespace platform {

class Surface;

class WindowSystemBackend {
public:
    virtual ~WindowSystemBackend() = default;

    // Whether the window system can be reached: its server or compositor
    // answers, and what the saver needs of it is there.
    virtual bool reachable() = 0;

    // The widget toolkit's platform plugin for our boxes and the settings
    // dialog (QT_QPA_PLATFORM), unless the environment names one.
    virtual const char* toolkitPlatform() const = 0;

    // The saver window with its presenter, its input and, in the full-screen
    // saver, the hold-off of the system's own screen saver; hidden. Throws
    // PlatformError as CreateSaverWindow says.
    virtual std::unique_ptr<SaverWindow> createSaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events)
        = 0;
    // Whether a full-screen saver of this program runs already.
    virtual bool saverWindowExists() = 0;

    // The cursor's display count has decided: the pointer shows over our
    // windows, or not. Called at the choice and at every change.
    virtual void showCursor(bool shown) = 0;

    // The whole screen, which spans every output; (0, 0) where only the saver
    // window knows its outputs.
    virtual TPoint screenSize() = 0;
    // The output that holds the centre of a window of another program.
    virtual std::optional<TRect> screenOfWindow(uint32_t window) = 0;
    // The whole screen as it is now; nullptr where it cannot be read here.
    virtual std::unique_ptr<Surface> snapshotScreen() = 0;

    // Windows of other programs by their ids, as the command line gives them
    // (a preview's host). Where no program's window can hold another's, none
    // exists.
    virtual bool windowExists(uint32_t window) = 0;
    virtual std::optional<TRect> windowRect(uint32_t window) = 0;
    virtual std::optional<TPoint> windowClientSize(uint32_t window) = 0;
    virtual void showForeignWindow(uint32_t window) = 0;
};

} // namespace platform
