#pragma once

#include <memory>

namespace platform {

// While an object lives, the X server's own screen saver is held off, so that
// it does not blank the screen over the saver. The suspension belongs to the
// object's own connection, so it ends with the process however that ends.
// Display power saving (DPMS) is a server-wide setting that would outlive a
// killed process, so it is left alone: the monitor may still power down.
// Without a display, or on a server without the extension, nothing happens.
class ScreenSaverInhibit {
public:
    ScreenSaverInhibit();
    ~ScreenSaverInhibit();

    ScreenSaverInhibit(const ScreenSaverInhibit&) = delete;
    ScreenSaverInhibit& operator=(const ScreenSaverInhibit&) = delete;

    // Whether the X screen saver is suspended by this object.
    bool suspendsScreenSaver() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform
