#include "platform/qt/toolkit_scale.h"

#include "platform/x11/x11_connection.h"
#include "platform/x11/x11_handles.h"

#include <X11/Xatom.h>
#include <X11/extensions/Xrandr.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace platform {

namespace {

    // What the toolkit reads to choose or change its scale; with any of them
    // set the user has chosen, and nothing is changed here.
    bool scaleChosenByUser()
    {
        for (const char* name : { "QT_SCALE_FACTOR", "QT_SCREEN_SCALE_FACTORS", "QT_ENABLE_HIGHDPI_SCALING",
                 "QT_AUTO_SCREEN_SCALE_FACTOR", "QT_USE_PHYSICAL_DPI", "QT_FONT_DPI", "QT_DEVICE_PIXEL_RATIO" }) {
            const char* value = std::getenv(name);
            if (value != nullptr && *value != '\0')
                return true;
        }
        return false;
    }

    // The Xft.dpi resource as the toolkit reads it; 0 when none is set.
    double xftDpi(Display* dpy)
    {
        const char* resources = XResourceManagerString(dpy);
        if (resources == nullptr)
            return 0;
        const std::string text(resources);
        for (size_t start = 0; start < text.size();) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            const std::string line = text.substr(start, end - start);
            start = end + 1;
            if (line.rfind("Xft.dpi:", 0) == 0)
                return std::atof(line.c_str() + std::strlen("Xft.dpi:"));
        }
        return 0;
    }

    struct Area {
        int width = 0;
        int height = 0;
    };

    // The primary monitor (else the first), within the desktop's work area
    // when the window manager names one.
    Area monitorArea(Display* dpy)
    {
        const Window root = DefaultRootWindow(dpy);
        Area area { DisplayWidth(dpy, DefaultScreen(dpy)), DisplayHeight(dpy, DefaultScreen(dpy)) };
        int count = 0;
        const std::unique_ptr<XRRMonitorInfo, decltype(&XRRFreeMonitors)> monitors(
            XRRGetMonitors(dpy, root, True, &count), XRRFreeMonitors);
        if (monitors && count > 0) {
            const XRRMonitorInfo* chosen = &monitors.get()[0];
            for (int i = 0; i < count; ++i)
                if (monitors.get()[i].primary)
                    chosen = &monitors.get()[i];
            area = { chosen->width, chosen->height };
        }
        const std::vector<unsigned long> workArea
            = ReadListProperty(dpy, root, XInternAtom(dpy, "_NET_WORKAREA", False), XA_CARDINAL, 4);
        if (workArea.size() == 4) {
            area.width = std::min(area.width, static_cast<int>(workArea[2]));
            area.height = std::min(area.height, static_cast<int>(workArea[3]));
        }
        return area;
    }

} // namespace

void FitToolkitScale(int logicalWidth, int logicalHeight)
{
    const char* platformName = std::getenv("QT_QPA_PLATFORM");
    if (platformName == nullptr || std::strcmp(platformName, "xcb") != 0 || scaleChosenByUser())
        return;
    Display* dpy = X11Connection::display();
    if (dpy == nullptr)
        return;
    const double desktopScale = xftDpi(dpy) / 96.0;
    if (desktopScale <= 1.0)
        return;
    // Room for the window manager's frame and title around the client area.
    constexpr int FrameWidth = 16;
    constexpr int FrameHeight = 48;
    const Area area = monitorArea(dpy);
    const double fits = std::min(
        double(area.width) / (logicalWidth + FrameWidth), double(area.height) / (logicalHeight + FrameHeight));
    if (fits >= desktopScale)
        return;
    // Eighths keep the lines of the widgets on whole pixels more often.
    const double scale = std::max(1.0, std::floor(fits * 8) / 8);
    // The toolkit multiplies its own scale by this factor.
    char factor[32];
    std::snprintf(factor, sizeof factor, "%.4f", scale / desktopScale);
    setenv("QT_SCALE_FACTOR", factor, 1);
}

} // namespace platform
