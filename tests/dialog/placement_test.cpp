// Where the modal windows appear, on a display of the test's own as a person
// sees them: each message box, file picker and the settings dialog has its
// frame centred on the screen, with and without a window manager. The saver's own error box (a text
// file given as the BMP picture) also shows the cursor, which the saver hides
// again once the box is answered.

#include "private_display.h"
#include "tests/support/child_process.h"
#include "tests/support/temp_folder.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/Xfixes.h>

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace {

struct Frame {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const Frame&) const = default;
};

// A window can go between being listed and being asked about (a box that
// closes, a frame that the window manager replaces): its BadWindow is an
// answer here (the calls return 0 or an error status), not a reason for
// Xlib's default handler to end the test program, which would leave its X
// server, window manager and probe running and CTest waiting for them.
int ignoreXError(Display*, XErrorEvent*) { return 0; }

// A connection to the private display, and what the test reads through it.
class ServerView {
public:
    explicit ServerView(const std::string& name)
        : m_display(XOpenDisplay(name.c_str()))
    {
        XSetErrorHandler(ignoreXError);
    }
    ~ServerView()
    {
        if (m_display != nullptr)
            XCloseDisplay(m_display);
    }
    ServerView(const ServerView&) = delete;
    ServerView& operator=(const ServerView&) = delete;
    bool open() const { return m_display != nullptr; }

    bool windowManagerRuns() const
    {
        const Atom check = XInternAtom(m_display, "_NET_SUPPORTING_WM_CHECK", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        XGetWindowProperty(m_display, DefaultRootWindow(m_display), check, 0, 1, False, AnyPropertyType, &type, &format,
            &count, &after, &data);
        if (data != nullptr)
            XFree(data);
        return count == 1;
    }

    // A viewable top-level window of the process: its frame (the window
    // manager's decoration window around it, or the window itself).
    // The first shown frame of the process that `wanted` takes.
    std::optional<Frame> frameOfProcess(pid_t pid, const std::function<bool(const Frame&)>& wanted = {}) const
    {
        for (const Window window : clientWindows()) {
            if (pidOf(window) != pid)
                continue;
            XWindowAttributes attributes {};
            if (XGetWindowAttributes(m_display, window, &attributes) == 0 || attributes.map_state != IsViewable)
                continue;
            const Window top = topLevelOf(window);
            XGetWindowAttributes(m_display, top, &attributes);
            const Frame frame { attributes.x, attributes.y, attributes.width + 2 * attributes.border_width,
                attributes.height + 2 * attributes.border_width };
            if (!wanted || wanted(frame))
                return frame;
        }
        return std::nullopt;
    }

    // Whether the cursor now shown has any pixel that is not transparent.
    bool cursorVisible() const
    {
        XFixesCursorImage* image = XFixesGetCursorImage(m_display);
        if (image == nullptr)
            return false;
        bool visible = false;
        for (int i = 0; i < image->width * image->height && !visible; ++i)
            visible = (image->pixels[i] >> 24) != 0;
        XFree(image);
        return visible;
    }

    void movePointer(int x, int y) const
    {
        XWarpPointer(m_display, None, DefaultRootWindow(m_display), 0, 0, 0, 0, x, y);
        XSync(m_display, False);
    }

private:
    // Every window below the root that carries a _NET_WM_PID, at any depth
    // (a window manager reparents clients into its frames).
    std::vector<Window> clientWindows() const
    {
        std::vector<Window> found;
        std::vector<Window> pending { DefaultRootWindow(m_display) };
        while (!pending.empty()) {
            const Window window = pending.back();
            pending.pop_back();
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_display, window, &root, &parent, &children, &count) == 0)
                continue;
            for (unsigned int i = 0; i < count; ++i) {
                pending.push_back(children[i]);
                found.push_back(children[i]);
            }
            if (children != nullptr)
                XFree(children);
        }
        return found;
    }

    long pidOf(Window window) const
    {
        const Atom pidAtom = XInternAtom(m_display, "_NET_WM_PID", False);
        Atom type = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        long pid = -1;
        if (XGetWindowProperty(
                m_display, window, pidAtom, 0, 1, False, XA_CARDINAL, &type, &format, &count, &after, &data)
                == Success
            && count == 1)
            pid = static_cast<long>(*reinterpret_cast<unsigned long*>(data));
        if (data != nullptr)
            XFree(data);
        return pid;
    }

    Window topLevelOf(Window window) const
    {
        for (;;) {
            Window root = None, parent = None;
            Window* children = nullptr;
            unsigned int count = 0;
            if (XQueryTree(m_display, window, &root, &parent, &children, &count) == 0)
                return window;
            if (children != nullptr)
                XFree(children);
            if (parent == root || parent == None)
                return window;
            window = parent;
        }
    }

    Display* m_display;
};

// A program on the private display, through the toolkit's X11 backend.
class Child : public test_support::ChildProcess {
public:
    Child(const std::string& display, const std::vector<std::string>& arguments)
        : ChildProcess(arguments.front(), { arguments.begin() + 1, arguments.end() },
            { "DISPLAY=" + display, "QT_QPA_PLATFORM=xcb" })
    {
    }
};

bool centred(const Frame& frame)
{
    // Twice the centre, so that odd sizes are compared exactly.
    return std::abs(2 * frame.x + frame.width - 1024) <= 1 && std::abs(2 * frame.y + frame.height - 768) <= 1;
}

// Waits until the process's frame is centred on the screen (a window
// manager may place it first and move it after); the last frame seen. The
// saver's black window, which covers the screen while its picture is read,
// is not the one looked for.
std::optional<Frame> centredFrame(const ServerView& screen, pid_t pid)
{
    std::optional<Frame> last;
    const bool found = test_support::WaitUntil(
        [&] {
            last = screen.frameOfProcess(pid, [](const Frame& f) { return f.width < 1024 || f.height < 768; });
            return last && centred(*last);
        },
        "a centred frame");
    EXPECT_TRUE(found) << (last ? std::to_string(last->x) + "," + std::to_string(last->y) + " "
                + std::to_string(last->width) + "x" + std::to_string(last->height)
                                : std::string("no frame"));
    return last;
}

// A display of its own, with or without openbox, and a connection to it.
struct Desk {
    explicit Desk(bool withWindowManager)
    {
        if (display.name().empty())
            return;
        screen.emplace(display.name());
        if (!screen->open())
            return;
        if (withWindowManager) {
            display.startWindowManager();
            if (!test_support::WaitUntil(
                    [&] { return display.windowManagerStarted() && screen->windowManagerRuns(); }, "openbox's start"))
                return;
        }
        ready = true;
    }
    PrivateDisplay display;
    std::optional<ServerView> screen;
    bool ready = false;
};

struct PlacementCase {
    const char* name;
    const char* window; // a kind of modal_probe, or "dialog" for the program's settings dialog
    bool windowManager;
};

void PrintTo(const PlacementCase& placement, std::ostream* out) { *out << placement.name; }

class PlacementTest : public ::testing::TestWithParam<PlacementCase> { };

} // namespace

TEST_P(PlacementTest, FrameIsCentredOnTheScreen)
{
    Desk desk(GetParam().windowManager);
    ASSERT_TRUE(desk.ready) << "no private display" << (GetParam().windowManager ? " with openbox" : "");
    // The settings dialog only reads the settings file beside the program.
    const std::vector<std::string> command = std::string(GetParam().window) == "dialog"
        ? std::vector<std::string> { LUMERO_BUILD_DIR "/lumero32", "/c" }
        : std::vector<std::string> { LUMERO_PROBE, GetParam().window };
    Child probe(desk.display.name(), command);
    const std::optional<Frame> frame = centredFrame(*desk.screen, probe.pid());
    ASSERT_TRUE(frame.has_value()) << "the window did not appear";
    if (GetParam().windowManager) {
        EXPECT_GT(frame->height, 60) << "the frame holds the title bar";
    }
}

INSTANTIATE_TEST_SUITE_P(Windows, PlacementTest,
    ::testing::Values(PlacementCase { "WarningBare", "warning", false }, PlacementCase { "ErrorBare", "error", false },
        PlacementCase { "PickerBare", "picker", false }, PlacementCase { "WarningOpenbox", "warning", true },
        PlacementCase { "ErrorOpenbox", "error", true }, PlacementCase { "PickerOpenbox", "picker", true },
        PlacementCase { "DialogBare", "dialog", false }, PlacementCase { "DialogOpenbox", "dialog", true }),
    [](const auto& info) { return std::string(info.param.name); });

// The saver hides the cursor before it reads its picture; the error box of a
// file that is no BMP must still be answerable with the pointer.
TEST(SaverErrorBox, IsCentredAndShowsTheCursorWhichTheSaverThenHides)
{
    Desk desk(false);
    ASSERT_TRUE(desk.ready) << "no private display";
    const test_support::TempFolder temp("lumero-placement");
    const fs::path& folder = temp.path();
    fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32", folder / "lumero32");
    fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32-widgets.so", folder / "lumero32-widgets.so");
    std::ofstream(folder / "notes.txt") << "not a picture\n";
    // No stop on a key, so that the key that answers the box leaves the saver running.
    std::ofstream(folder / "lumero32.INI", std::ios::binary)
        << "[Lumero32]\r\nRGBorBmp=1\r\nBackBmpFile=" << (folder / "notes.txt").string() << "\r\nStopOnKey=0\r\n";

    {
        Child saver(desk.display.name(), { (folder / "lumero32").string(), "/s" });
        const std::optional<Frame> box = centredFrame(*desk.screen, saver.pid());
        ASSERT_TRUE(box.has_value()) << "no error box";
        desk.screen->movePointer(box->x + box->width / 2, box->y + 8);
        EXPECT_TRUE(
            test_support::WaitUntil([&] { return desk.screen->cursorVisible(); }, "the cursor over the error box"));

        const std::string answer = "DISPLAY=" + desk.display.name() + " xdotool key Return";
        ASSERT_EQ(std::system(answer.c_str()), 0);
        // The box gives way to the full-screen saver.
        ASSERT_TRUE(test_support::WaitUntil(
            [&] {
                const std::optional<Frame> saverWindow = desk.screen->frameOfProcess(saver.pid());
                return saverWindow && saverWindow->width == 1024;
            },
            "the saver going on after the box"));
        EXPECT_TRUE(test_support::WaitUntil(
            [&] { return !desk.screen->cursorVisible(); }, "the cursor hidden over the running saver"));
    }
}
