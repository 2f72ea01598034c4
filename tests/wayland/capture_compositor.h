#pragma once

#include "common/types.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <thread>
#include <vector>

struct wl_display;

// A compositor of the test's own, on its own thread: outputs and the newer
// screen copy alone (ext-image-copy-capture with output sources, shared
// memory), for the compositors that offer that instead of wlr-screencopy.
// Each output's copy is filled with PixelAt, or fails when asked to.
class CaptureCompositor {
public:
    struct Output {
        TRect place; // in the layout, at scale 1
        bool copyFails = false;
    };

    explicit CaptureCompositor(std::vector<Output> outputs);
    ~CaptureCompositor();
    CaptureCompositor(const CaptureCompositor&) = delete;
    CaptureCompositor& operator=(const CaptureCompositor&) = delete;

    // The absolute path of its socket; empty when it could not start.
    const std::string& socket() const { return m_socket; }
    const std::vector<Output>& outputs() const { return m_outputs; }

    // The colour of pixel (x, y) of output `index`'s copy, 0xXXRRGGBB: unlike
    // its neighbours, so that a pixel out of place shows.
    static uint32_t PixelAt(size_t index, int32_t x, int32_t y);

    // What each output's global carries.
    struct OutputGlobal {
        size_t index;
        Output output;
    };

private:
    void run();

    std::vector<Output> m_outputs;
    std::vector<std::unique_ptr<OutputGlobal>> m_globals;
    std::string m_directory;
    std::string m_socket;
    wl_display* m_display = nullptr;
    std::atomic<bool> m_stop { false };
    std::thread m_thread;
};
