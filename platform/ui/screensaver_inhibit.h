#pragma once

#include <memory>

namespace platform {

// While an object lives, the X server's own screen saver and its display
// power saving (DPMS) are held off, so that nothing blanks the screen over the
// saver; both come back as they were when it ends. Without a display, or on a
// server without those extensions, the part concerned does nothing.
class ScreenSaverInhibit {
public:
    ScreenSaverInhibit();
    ~ScreenSaverInhibit();

    ScreenSaverInhibit(const ScreenSaverInhibit&) = delete;
    ScreenSaverInhibit& operator=(const ScreenSaverInhibit&) = delete;

    // Whether the X screen saver is suspended by this object.
    bool SuspendsScreenSaver() const;
    // Whether this object switched DPMS off and will switch it on again.
    bool DisabledDpms() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace platform
