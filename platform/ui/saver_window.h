#pragma once

#include "common/types.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

namespace platform {

class Surface;

// What the saver window reports to its owner. Handlers run on the UI thread
// whenever messages are dispatched.
class SaverWindowEvents {
public:
    virtual ~SaverWindowEvents() = default;
    // Part of the window must be painted again; the owner paints the canvas.
    virtual void FormPaint(TRect exposed) = 0;
    // A left-button press and release inside the window.
    virtual void FormClick() = 0;
    // Every key press, also with Alt.
    virtual void FormKeyDown() = 0;
    // A real movement of the pointer, in window pixels.
    virtual void FormMouseMove(int32_t x, int32_t y) = 0;
};

// The saver's native window: frameless, above every other window and covering
// the whole X screen, or a child of a host window for the preview or for a
// screen-saver daemon (hosted).
//
// Where the X server can hold the spots' picture (HoldPicture, HoldSnapshot),
// frames are drawn by the server from it (DrawFrame) and no pixels are sent
// after it; otherwise the owner draws into Canvas() and sends the changed
// parts with Flush(). The environment variable LUMERO_CLIENT_FRAMES=1 forces
// the second way.
class SaverWindow {
public:
    static constexpr const char* WindowClass = "TDesktopWindow";

    // previewParent 0 makes a top-level window; any other value makes a child
    // of that X window, and throws PlatformError when it names no window.
    SaverWindow(uint32_t previewParent, SaverWindowEvents& events);

    // A child of the daemon's window `host` that fills it and follows its size.
    // It takes no input (pointer and keys reach the host), never grabs and
    // leaves the cursor alone. Throws PlatformError when `host` names no window.
    struct Hosted {
        uint32_t host;
    };
    SaverWindow(Hosted hosted, SaverWindowEvents& events);
    ~SaverWindow();
    SaverWindow(const SaverWindow&) = delete;
    SaverWindow& operator=(const SaverWindow&) = delete;

    // The same object for the window's whole life; its size follows the window.
    // Made on first use: a window whose frames the server draws has none.
    Surface& Canvas();
    int32_t Width() const;
    int32_t Height() const;

    // Position relative to the parent (the host in a preview), and size.
    void SetBounds(int32_t left, int32_t top, int32_t width, int32_t height);

    // Shows the window: over the whole screen with keyboard and pointer
    // grabbed, or filling its host.
    void Show();

    // Gives the X server the spots' picture to keep. False, with nothing kept,
    // when it cannot hold it (or client frames are forced); the canvas is then
    // the way. HoldSnapshot copies a drawable of the server as it is now, the
    // screen's size from its top-left corner: 0 is the whole screen with every
    // window on it, so call it before Show. With a rectangle it copies that
    // part of the source (a daemon's picture of the screen under its window).
    bool HoldPicture(const Surface& picture);
    bool HoldSnapshot(uint32_t source = 0);
    bool HoldSnapshot(uint32_t source, const TRect& part);
    bool HoldsPicture() const;

    // Black over a part of the window: the paint handler's fill.
    void FillBlack(const TRect& rect);

    // A frame drawn by the server from the picture it holds: black over the
    // rectangles, then the picture through the circle of the given size in
    // each square whose top-left corner is given.
    void DrawFrame(std::span<const TRect> black, std::span<const TPoint> spots, int32_t size);

    // Waits until the X server has carried out everything sent so far.
    void Sync();

    // False until the window is viewable and its first paint has reached the
    // X server; frames drawn before then would be painted over.
    bool ReadyForFrames() const;

    // Sends these rectangles of the canvas to the X server now.
    void Flush(const TRect* rects, size_t count);

    // The close command: the window closes and the application ends its loop.
    void Close();

private:
    class Widget;
    std::unique_ptr<Widget> m_widget;
};

} // namespace platform
