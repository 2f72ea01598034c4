#pragma once

#include <functional>

namespace platform {

// While a modal box shows, a window of ours that grabs the input or keeps
// itself on top gives way to it; the window says how.
class ModalBoxScope {
public:
    ModalBoxScope();
    ~ModalBoxScope();
    ModalBoxScope(const ModalBoxScope&) = delete;
    ModalBoxScope& operator=(const ModalBoxScope&) = delete;

    // Whether a box shows now.
    static bool active();

    // Called with true as a box comes up and false when it has gone; one
    // listener at a time, an empty function for none.
    static void setListener(std::function<void(bool boxShows)> listener);
};

} // namespace platform
