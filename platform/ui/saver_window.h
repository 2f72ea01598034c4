#pragma once

#include "common/types.h"

#include <cstdint>
#include <memory>

namespace platform {

class FramePresenter;

// A key as the saver's rules need to know it.
struct PressedKey {
    bool alt = false;
    bool f4 = false;
};

// What the saver window reports to its owner, as the window system gives it:
// the rules of what ends the saver or counts as a click live with the owner.
// Handlers run on the UI thread whenever messages are dispatched.
class SaverWindowEvents {
public:
    virtual ~SaverWindowEvents() = default;
    // Part of the window must be painted again.
    virtual void windowExposed(TRect exposed) = 0;
    // The window has been shown, the pointer at this place on the screen.
    virtual void windowShown(TPoint pointerOnScreen) = 0;
    // Every key press, also with Alt.
    virtual void keyPressed(PressedKey key) = 0;
    // The left button went down inside the window, or came up anywhere.
    virtual void leftButtonPressed() = 0;
    virtual void leftButtonReleased(bool inside) = 0;
    // The pointer moved or was reported moved, on the screen and in window pixels.
    virtual void pointerMoved(TPoint onScreen, TPoint inWindow) = 0;
    // The window system put the pointer here itself (a screen that shrank
    // keeps it inside): no movement of the user's, but the place from which
    // the next one counts.
    virtual void pointerPlaced(TPoint onScreen) = 0;
};

// Where the saver window lives.
struct SaverWindowPlace {
    enum class Kind {
        FullScreen, // frameless, above every other window, over the whole screen
        Preview, // a child of `host`, placed by setBounds
        Hosted, // a child of a screen-saver daemon's window `host` that fills it
                // and follows its size; it takes no input and leaves the cursor
                // and the system's own screen saver alone
    };
    Kind kind = Kind::FullScreen;
    uint32_t host = 0;
};

// The saver's native window. Frames reach it through its presenter, which the
// window chooses once, when it is made, as the window system allows.
class SaverWindow {
public:
    virtual ~SaverWindow() = default;

    virtual int32_t width() const = 0;
    virtual int32_t height() const = 0;

    // The size of the spots' picture and of the area they move over: the
    // whole screen (every monitor), or the host's size when hosted. The
    // saver follows it when it changes (the window goes with it).
    virtual TPoint pictureSize() const = 0;

    // Position relative to the parent (the host in a preview), and size.
    virtual void setBounds(int32_t left, int32_t top, int32_t width, int32_t height) = 0;

    // Shows the window: over the whole screen with keyboard and pointer
    // grabbed, or filling its host.
    virtual void show() = 0;

    // Where the window system can show the window black at once, shows it
    // now, while the picture is still to be made, so that the screen is
    // covered from the start; show() then finds it shown. Called after the
    // screen's picture was taken, never before. Elsewhere nothing.
    virtual void showBeforePicture() { }

    virtual FramePresenter& presenter() = 0;

    // The presenter's picture becomes what the screen shows now, the part
    // under the window when hosted (a daemon's kept picture of the screen
    // where it keeps one, else the desktop's wallpaper); black spots when it
    // cannot be read. A hosted `miniature` shows its whole screen's wallpaper
    // shrunk to the window. Call it before Show, so that the saver is not on it.
    virtual void takeScreenPicture(bool miniature) = 0;

    // Waits until the window system has carried out everything sent so far.
    virtual void sync() = 0;

    // False until the window is on the screen and its first paint has gone
    // out; frames drawn before then would be painted over.
    virtual bool readyForFrames() const = 0;

    // The close command: the window closes and the application ends its loop.
    virtual void close() = 0;
};

// Makes the saver window on the window system that this process runs on,
// hidden. Throws PlatformError when the host of a preview or of the hosted
// saver names no window, or the window cannot be made.
std::unique_ptr<SaverWindow> CreateSaverWindow(const SaverWindowPlace& place, SaverWindowEvents& events);

// Whether a full-screen saver window of this program is on the screen already.
bool SaverWindowExists();

} // namespace platform
