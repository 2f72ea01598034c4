#pragma once

// The frames of the X saver window: the presenter chosen for its visual
// when it is made (the server's own drawing where the visual takes our pixels
// as they are, else frames converted in memory), and the picture of the
// screen that the saver starts with.

#include "platform/raster/frame_presenter.h"
#include "platform/ui/saver_window.h"

#include <functional>
#include <memory>

namespace platform {

class X11Presenter;
class X11ConvertingPresenter;
class X11Window;

class X11WindowFrames final : public FramePresenter {
public:
    // `beforeFrame` runs before each frame is presented. Throws PlatformError
    // when neither presenter can draw into the window.
    X11WindowFrames(const X11Window& window, std::function<void()> beforeFrame);
    ~X11WindowFrames() override;

    // The screen as it is now, the part under the window when hosted (the
    // daemon's kept picture of it where it keeps one); a hosted `miniature`
    // the whole screen's wallpaper shrunk to the window. Again after the
    // screen changed its size, the full-screen saver keeps the desktop it
    // took at the start where it was, black where the screen grew.
    void takeScreenPicture(const SaverWindowPlace& place, bool miniature);

    void setPicture(Surface picture) override;
    void setTiledPicture(const Surface& tile, int32_t width, int32_t height) override;
    void paintBlack(const TRect& rect) override;
    void present(const Frame& frame) override;

    // Runs the handling of an exposure; where the server has cleared what
    // it exposed to the window's black background, a paint black within it
    // paints nothing again.
    void whileExposed(bool serverCleared, const std::function<void()>& handle);

private:
    FramePresenter& active();

    std::function<void()> m_beforeFrame;
    // One of the two presents the frames.
    std::unique_ptr<X11Presenter> m_x11;
    std::unique_ptr<X11ConvertingPresenter> m_converting;
    bool m_screenTaken = false; // the picture of the screen at the start
    bool m_clearedByServer = false; // within such an exposure
};

} // namespace platform
