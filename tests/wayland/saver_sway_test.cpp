// The saver itself, the real program, under a headless sway of the test's own:
// what it shows over every output, what ends it, and a second start.

#include "tests/wayland/headless_sway.h"

#include <algorithm>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <sys/wait.h>
#include <unistd.h>

using platform::OpaqueBlack;
using platform::Surface;

namespace {

namespace fs = std::filesystem;

constexpr uint32_t Desktop = 0xFF336699; // the outputs' background
constexpr int32_t SpotSize = 100;

struct Output {
    std::string name;
    TRect logical;
};

// The program beside a settings file of its own, as it is installed.
struct Installation {
    explicit Installation(const HeadlessSway& sway, const std::string& settings)
        : folder(sway.directory() + "/saver")
    {
        fs::create_directories(folder);
        fs::copy_file(LUMERO_BUILD_DIR "/lumero32", folder + "/lumero32");
        fs::copy_file(LUMERO_BUILD_DIR "/lumero32-wayland.so", folder + "/lumero32-wayland.so");
        fs::copy_file(LUMERO_BUILD_DIR "/lumero32-desktop-picture.so", folder + "/lumero32-desktop-picture.so");
        std::ofstream(folder + "/lumero32.INI") << "[Lumero32]\nSize=" << SpotSize << "\n" << settings;
    }

    // The saver, its lock in the compositor's folder, so that parallel tests
    // with sockets of the same name do not meet.
    std::vector<std::string> command(const HeadlessSway& sway) const
    {
        return { "XDG_RUNTIME_DIR=" + sway.directory(), folder + "/lumero32", "/s" };
    }

    std::string folder;
};

// The exit status once the process has ended, within the time-out.
std::optional<int> exitStatus(int pid, std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    int status = 0;
    if (!HeadlessSway::waitFor([&] { return HeadlessSway::reaped(pid, status); }, timeout))
        return std::nullopt;
    return WIFEXITED(status) ? std::optional(WEXITSTATUS(status)) : std::nullopt;
}

// The outputs' pixels by colour; nullopt when the shot misses an output.
struct Coverage {
    int64_t black = 0;
    int64_t desktop = 0;
    int64_t other = 0;
};

std::optional<Coverage> coverageOf(const Surface& shot, const std::vector<Output>& outputs)
{
    Coverage seen;
    for (const Output& output : outputs)
        for (int32_t y = output.logical.Top; y < output.logical.Bottom; ++y)
            for (int32_t x = output.logical.Left; x < output.logical.Right; ++x) {
                if (x >= shot.width() || y >= shot.height())
                    return std::nullopt;
                const uint32_t pixel = shot.pixel(x, y);
                seen.black += pixel == OpaqueBlack;
                seen.desktop += pixel == Desktop;
                seen.other += pixel != Desktop && pixel != OpaqueBlack;
            }
    return seen;
}

// Pure white pixels around `tip`, where a pointer's arrow has its outline.
int whitePixelsAround(const Surface& shot, TPoint tip)
{
    int count = 0;
    for (int32_t y = std::max(tip.Y - 8, 0); y < std::min(tip.Y + 24, shot.height()); ++y)
        for (int32_t x = std::max(tip.X - 8, 0); x < std::min(tip.X + 24, shot.width()); ++x)
            count += shot.pixel(x, y) == platform::OpaqueWhite;
    return count;
}

struct EndCase {
    const char* name;
    const char* settings;
    bool twoOutputs;
    bool spotsShowTheDesktop; // SCREEN mode: the spots show what was on screen
    // Move and Click: the pointer after the first ten frames; PlayMoves:
    // the same moves in Play mode, which steer and end nothing, then a signal.
    enum class End { Key, AltF4, Signal, Move, Click, PlayMoves } end;
    TPoint pointerAt { 100, 100 }; // where the pointer stands as the saver starts
};

void PrintTo(const EndCase& test, std::ostream* out) { *out << test.name; }

class SaverEndCase : public testing::TestWithParam<EndCase> { };

// Covers every output, black but for two spots of its picture; a second
// start ends at once with 0; the case's way of ending ends it with 0.
TEST_P(SaverEndCase, CoversEveryOutputLetsNoSecondStartAndEndsAsAsked)
{
    const EndCase& test = GetParam();
    HeadlessSway sway(nullptr, false, test.twoOutputs ? 2 : 1);
    ASSERT_EQ(sway.failure(), "");
    std::vector<Output> outputs = { { "HEADLESS-1", { 0, 0, 640, 480 } } };
    if (test.twoOutputs)
        outputs.push_back({ "HEADLESS-2", { 640, 0, 960, 240 } });
    const bool keyed = test.end == EndCase::End::Key || test.end == EndCase::End::AltF4;
    // The desk's keyboard, there before the saver, as on a desktop. A
    // keyboard that comes with its key (wtype's own) races its key against
    // the saver's asking for it, which a loaded machine can lose: how often
    // it wins is bench/wayland_first_key.sh's figure, not a test's verdict.
    if (keyed) {
        ASSERT_TRUE(sway.addKeyboard()) << "sway lists no keyboard";
    }
    ASSERT_TRUE(sway.swaymsg("output '*' bg '#336699' solid_color"));
    // The desktop first, so that what the saver copies and covers is known.
    ASSERT_TRUE(HeadlessSway::waitFor([&] {
        const std::optional<Coverage> before = coverageOf(sway.screenshot(""), outputs);
        return before && before->black == 0 && before->other == 0;
    }));

    // Our pointer, likewise there before the saver (after the picture of the
    // desktop, where sway draws it), lives while its input is open.
    const bool pointed
        = test.end == EndCase::End::Move || test.end == EndCase::End::Click || test.end == EndCase::End::PlayMoves;
    int commands = -1;
    const int pointer = pointed ? sway.startOwn({ LUMERO_BUILD_DIR "/lumero32-wayland-pointer", "-" }, &commands) : 0;
    const auto send
        = [&](const std::string& line) { ASSERT_EQ(write(commands, line.data(), line.size()), ssize_t(line.size())); };
    if (pointed) {
        ASSERT_GT(pointer, 0);
        ASSERT_TRUE(HeadlessSway::waitFor([&] {
            std::string inputs;
            return sway.swaymsg("-t get_inputs", &inputs) && inputs.find("\"type\": \"pointer\"") != std::string::npos;
        })) << "sway lists no pointer";
        ASSERT_NO_FATAL_FAILURE(
            send("move " + std::to_string(test.pointerAt.X) + " " + std::to_string(test.pointerAt.Y) + "\n"));
    }
    const Installation install(sway, test.settings);
    int input = -1;
    const int saver = sway.startOwn(install.command(sway), &input);
    ASSERT_GT(saver, 0);
    close(input);

    // Black but for the spots, which show the picture: the desktop in SCREEN
    // mode, else nothing of it. Two whole spots, or two that overlap, show at
    // their start places.
    const double spotArea = M_PI * SpotSize * SpotSize / 4;
    const auto spotPixels = [&](const Coverage& seen) { return test.spotsShowTheDesktop ? seen.desktop : seen.other; };
    std::optional<Coverage> shown;
    // In SCREEN mode an output that the saver has not covered yet shows the
    // desktop too: covered means no more of it than two spots show.
    const bool covered = HeadlessSway::waitFor([&] {
        shown = coverageOf(sway.screenshot(""), outputs);
        return shown && shown->black > 0 && spotPixels(*shown) > spotArea && spotPixels(*shown) < 2.1 * spotArea
            && (test.spotsShowTheDesktop ? shown->other : shown->desktop) == 0;
    });
    ASSERT_TRUE(shown.has_value());
    EXPECT_TRUE(covered) << "black " << shown->black << ", desktop " << shown->desktop << ", other " << shown->other;
    EXPECT_GT(spotPixels(*shown), int64_t(1.2 * spotArea));
    EXPECT_LT(spotPixels(*shown), int64_t(2.1 * spotArea));

    std::string output;
    const auto secondStart = std::chrono::steady_clock::now();
    EXPECT_EQ(sway.runOwn(install.command(sway), &output), 0);
    EXPECT_LT(std::chrono::steady_clock::now() - secondStart, std::chrono::seconds(5));
    EXPECT_FALSE(HeadlessSway::ended(saver));

    switch (test.end) {
    case EndCase::End::Signal:
        kill(saver, SIGTERM);
        break;
    case EndCase::End::Click:
    case EndCase::End::Move:
    case EndCase::End::PlayMoves: {
        // One click, over whichever overlay the pointer stands. Movements
        // count only from the tenth frame on: moves go on, each a new one,
        // until one ends the saver.
        int status = 0;
        bool endedByPointer = false;
        if (test.end == EndCase::End::Click) {
            // sway 1.10 gives a surface that maps under a pointer standing
            // still no pointer focus until the pointer moves, and sends the
            // first press to the surface it had before (sway's issue 8146):
            // one step first, which these settings let end nothing.
            ASSERT_NO_FATAL_FAILURE(
                send("move " + std::to_string(test.pointerAt.X + 1) + " " + std::to_string(test.pointerAt.Y) + "\n"));
            ASSERT_NO_FATAL_FAILURE(send("click\n"));
            endedByPointer = HeadlessSway::waitFor([&] { return HeadlessSway::reaped(saver, status); });
        }
        for (int i = 0; i < 20 && !endedByPointer && test.end != EndCase::End::Click; ++i) {
            ASSERT_NO_FATAL_FAILURE(send("move " + std::to_string(test.pointerAt.X + 20 * i) + " "
                + std::to_string(test.pointerAt.Y + 10 * i) + "\n"));
            endedByPointer = HeadlessSway::waitFor(
                [&] { return HeadlessSway::reaped(saver, status); }, std::chrono::milliseconds(200));
        }
        // Play mode shows the pointer from the first movement on: the arrow's
        // white outline where it stands (grim -c draws it), while the seat
        // has our pointer.
        if (test.end == EndCase::End::PlayMoves) {
            EXPECT_TRUE(HeadlessSway::waitFor([&] {
                return whitePixelsAround(sway.screenshot("-c"), { 480, 290 }) > 8;
            })) << "no pointer at 480,290";
        }
        close(commands);
        EXPECT_TRUE(HeadlessSway::waitFor([&] { return HeadlessSway::ended(pointer); }));
        if (test.end == EndCase::End::PlayMoves) {
            EXPECT_FALSE(endedByPointer) << "a movement ended the saver in Play mode";
            kill(saver, SIGTERM);
            break;
        }
        ASSERT_TRUE(endedByPointer) << "the pointer did not end the saver";
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), 0);
        return;
    }
    case EndCase::End::Key:
    case EndCase::End::AltF4:
        // Once, with no pause after wtype's keymap, over whichever overlay
        // has the keyboard.
        ASSERT_TRUE(sway.type(test.end == EndCase::End::Key ? "-k x" : "-M alt -k F4 -m alt"));
        break;
    }
    const std::optional<int> status = exitStatus(saver);
    if (!status) {
        int killed = 0;
        HeadlessSway::killAndReap(saver, killed);
    }
    EXPECT_EQ(status, std::optional(0)) << "the saver did not end with 0";
}

INSTANTIATE_TEST_SUITE_P(Wayland, SaverEndCase,
    testing::Values(EndCase { "RgbOneOutputKey", "RGBorBmp=0\n", false, false, EndCase::End::Key },
        EndCase { "RgbTwoOutputsKey", "RGBorBmp=0\n", true, false, EndCase::End::Key },
        EndCase { "ScreenTwoOutputsSignal", "RGBorBmp=2\n", true, true, EndCase::End::Signal },
        EndCase { "AltF4WhenKeysMayNotStopIt", "RGBorBmp=0\nStopOnKey=0\n", false, false, EndCase::End::AltF4 },
        EndCase { "MovementWhenItMayStopIt", "RGBorBmp=0\nStopOnKey=0\nStopOnMouseClick=0\n", false, false,
            EndCase::End::Move },
        EndCase {
            "ClickWhenItMayStopIt", "RGBorBmp=0\nStopOnKey=0\nStopOnMouseMove=0\n", false, false, EndCase::End::Click },
        EndCase { "MovementOnTheSecondOutput", "RGBorBmp=0\nStopOnKey=0\nStopOnMouseClick=0\n", true, false,
            EndCase::End::Move, { 645, 5 } },
        EndCase { "ClickOnTheSecondOutput", "RGBorBmp=0\nStopOnKey=0\nStopOnMouseMove=0\n", true, false,
            EndCase::End::Click, { 800, 100 } },
        EndCase { "MovementInPlayMode", "RGBorBmp=0\nControl=1\nStopOnMouseMove=1\n", false, false,
            EndCase::End::PlayMoves }),
    [](const testing::TestParamInfo<EndCase>& info) { return std::string(info.param.name); });

// Roles that need a window of another program, and the dialog where the
// toolkit has nowhere to show (no XWayland, no Wayland plugin): a clear
// report and exit code 1, never a crash. Where the toolkit's Wayland plugin
// is installed the report is a box as well, answered with Return.
TEST(SaverRoles, WhatCannotShowOnWaylandIsReportedWithExitCodeOne)
{
    HeadlessSway sway;
    ASSERT_EQ(sway.failure(), "");
    ASSERT_TRUE(sway.addKeyboard()) << "sway lists no keyboard";
    const Installation install(sway, "");
    fs::copy_file(LUMERO_BUILD_DIR "/lumero32-widgets.so", install.folder + "/lumero32-widgets.so");
    const bool waylandPlugin = HeadlessSway::toolkitWaylandPluginInstalled();
    const struct {
        const char* arguments;
        const char* says;
    } cases[] = {
        { "/p 123", "the preview and the hosted saver need X11" },
        { "--window-id 123", "the preview and the hosted saver need X11" },
        { "/c", "the toolkit's Wayland plugin (qt6-wayland) is not installed" },
        // Without the Wayland library (its package not installed) the saver
        // turns to X11, which is not there either.
        { "/s", "without the Wayland library (Debian package lumero32-wayland)" },
    };
    const std::string report = sway.directory() + "/report.txt";
    for (const auto& test : cases) {
        const std::string arguments = test.arguments;
        if (arguments == "/c" && waylandPlugin)
            continue; // the dialog shows there
        if (arguments == "/s")
            fs::remove(install.folder + "/lumero32-wayland.so");
        int input = -1;
        const int program = sway.startOwn(
            { "XDG_RUNTIME_DIR=" + sway.directory(), "sh", "-c",
                "unset DISPLAY; exec " + install.folder + "/lumero32 " + arguments + " >" + report + " 2>&1" },
            &input);
        ASSERT_GT(program, 0);
        close(input);
        int status = 0;
        const auto ended = [&] { return HeadlessSway::reaped(program, status); };
        // The box first, with the keyboard; then Return, once.
        std::string tree;
        const bool box = waylandPlugin && arguments != "/s";
        const bool boxShown = !box || HeadlessSway::waitFor([&] { return sway.window("lumero32", &tree).focused; });
        const bool answered = boxShown && (!box || sway.type("-k Return")) && HeadlessSway::waitFor(ended);
        if (!answered)
            HeadlessSway::killAndReap(program, status);
        std::ifstream file(report);
        const std::string output((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        ASSERT_TRUE(boxShown) << arguments << ": no focused box in sway's tree:\n" << tree << "\n" << output;
        ASSERT_TRUE(answered) << arguments << ": " << output;
        ASSERT_TRUE(WIFEXITED(status)) << arguments;
        EXPECT_EQ(WEXITSTATUS(status), 1) << arguments << ": " << output;
        EXPECT_NE(output.find(test.says), std::string::npos) << arguments << ": " << output;
    }
}

// Pixels of the desktop's colour on one output; -1 when grim cannot see it.
int64_t desktopPixels(const HeadlessSway& sway, const std::string& output)
{
    const Surface shot = sway.screenshot("-o " + output);
    if (shot.isEmpty())
        return -1;
    int64_t count = 0;
    for (int32_t y = 0; y < shot.height(); ++y)
        for (int32_t x = 0; x < shot.width(); ++x)
            count += shot.pixel(x, y) == Desktop;
    return count;
}

// The idle tool starts it once the seat has been idle for its timeout, as the
// README's line does, and a key ends it.
TEST(SaverIdle, SwayidleStartsItAfterItsTimeoutAndAKeyEndsIt)
{
    HeadlessSway sway;
    ASSERT_EQ(sway.failure(), "");
    ASSERT_TRUE(sway.addKeyboard()) << "sway lists no keyboard";
    ASSERT_TRUE(sway.swaymsg("output '*' bg '#336699' solid_color"));
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return desktopPixels(sway, "HEADLESS-1") > 0; }));
    const Installation install(sway, "RGBorBmp=0\n");
    // The idle tool runs it as the compositor's user, whose settings are the
    // ones beside the program only in a folder that user may write.
    if (geteuid() == 0) {
        for (const std::string& path :
            { install.folder, install.folder + "/lumero32", install.folder + "/lumero32.INI" })
            ASSERT_EQ(chown(path.c_str(), 65534, 65534), 0) << path;
    }
    const int swayidle = sway.start("exec swayidle -w timeout 3 '" + install.folder + "/lumero32 /s'");
    ASSERT_GT(swayidle, 0);
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return desktopPixels(sway, "HEADLESS-1") == 0; }));
    // One key; the desktop shows for the idle timeout after it.
    ASSERT_TRUE(sway.type("-k x"));
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return desktopPixels(sway, "HEADLESS-1") > 0; }))
        << "the key did not end the saver";
    kill(swayidle, SIGTERM);
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return HeadlessSway::ended(swayidle); }));
}

// A new output of the nested sway, once it is there, with the desktop's
// background; `place` is swaymsg's for it ("position 3000 0 scale 2"), or
// empty for where sway puts it (beside the others, at the right).
// The names of sway's outputs, as its output list gives them.
std::set<std::string> outputNames(const HeadlessSway& sway)
{
    std::set<std::string> names;
    std::string outputs;
    if (!sway.swaymsg("-t get_outputs", &outputs))
        return names;
    const std::string key = "\"name\": \"";
    for (size_t at = outputs.find(key); at != std::string::npos; at = outputs.find(key, at)) {
        at += key.size();
        names.insert(outputs.substr(at, outputs.find('"', at) - at));
    }
    return names;
}

// A new output of the nested sway, placed as `place` says; its name in
// `name`. The Wayland backend numbers its outputs on its own (wlroots 0.18
// gives a gone output's number to the next), so the name is read, not
// assumed.
void addNestedOutput(const HeadlessSway& sway, const std::string& place, std::string& name)
{
    const std::set<std::string> before = outputNames(sway);
    ASSERT_TRUE(sway.swaymsg("create_output"));
    ASSERT_TRUE(HeadlessSway::waitFor([&] {
        for (const std::string& seen : outputNames(sway))
            if (!before.contains(seen)) {
                name = seen;
                return true;
            }
        return false;
    })) << "no new output";
    if (!place.empty()) {
        ASSERT_TRUE(sway.swaymsg("output " + name + " " + place));
    }
    ASSERT_TRUE(sway.swaymsg("output '*' bg '#336699' solid_color"));
}

struct OutputsCase {
    const char* name;
    bool oneGoes; // the second output goes after the third came
    const char* place; // the third's, as addNestedOutput takes it
};

void PrintTo(const OutputsCase& test, std::ostream* out) { *out << test.name; }

class SaverOutputs : public testing::TestWithParam<OutputsCase> { };

// A sway nested in another, whose outputs are windows there: closing one
// takes an output away (see headless_sway.h). The saver starts over two
// outputs; an output that goes takes its overlay along, and one that comes,
// wherever it lies, is covered too, the saver running on.
TEST_P(SaverOutputs, AnOutputThatGoesTakesItsOverlayAlongAndOneThatComesIsCovered)
{
    const OutputsCase& test = GetParam();
    const HeadlessSway host;
    ASSERT_EQ(host.failure(), "");
    const HeadlessSway sway(&host);
    ASSERT_EQ(sway.failure(), "");
    ASSERT_TRUE(HeadlessSway::waitFor([&] { return sway.hasOutput("WL-1"); })) << "no output WL-1";
    std::string second, third;
    ASSERT_NO_FATAL_FAILURE(addNestedOutput(sway, "", second));
    ASSERT_TRUE(
        HeadlessSway::waitFor([&] { return desktopPixels(sway, "WL-1") > 0 && desktopPixels(sway, second) > 0; }));

    const Installation install(sway, "RGBorBmp=0\n");
    int input = -1;
    const int saver = sway.startOwn(install.command(sway), &input);
    ASSERT_GT(saver, 0);
    close(input);
    // However the case ends, the saver goes with it: held stopped and left
    // behind by a failed step, it kept the test's output open, and ctest
    // waited for it until its time-out.
    struct SaverGoes {
        int pid;
        ~SaverGoes()
        {
            if (HeadlessSway::ended(pid))
                return;
            int status = 0;
            HeadlessSway::killAndReap(pid, status);
        }
    } saverGoes { saver };
    EXPECT_TRUE(
        HeadlessSway::waitFor([&] { return desktopPixels(sway, "WL-1") == 0 && desktopPixels(sway, second) == 0; }));

    // Held while the output comes, so that its desktop is seen first.
    kill(saver, SIGSTOP);
    ASSERT_NO_FATAL_FAILURE(addNestedOutput(sway, test.place, third));
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return desktopPixels(sway, third) > 0; })) << [&] {
        std::string outputs;
        sway.swaymsg("-t get_outputs", &outputs);
        const Surface shot = sway.screenshot("-o " + third);
        std::map<uint32_t, int> colours;
        for (int32_t y = 0; y < shot.height(); ++y)
            for (int32_t x = 0; x < shot.width(); ++x)
                ++colours[shot.pixel(x, y)];
        std::string census;
        for (auto [colour, n] : colours)
            census += std::to_string(colour) + ":" + std::to_string(n) + " ";
        return "the new output " + third + " shows no desktop (" + census + "); sway's outputs: " + outputs;
    }();
    kill(saver, SIGCONT);
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return desktopPixels(sway, third) == 0; }))
        << "the new output shows " << desktopPixels(sway, third) << " pixels of the desktop";
    // The second goes after the third came: sway 1.10 shows an output that
    // comes after one went black before any client draws on it, so the
    // desktop that proves the cover would never show first.
    if (test.oneGoes) {
        ASSERT_TRUE(host.swaymsg("'[title=\"wlroots - " + second + "\"]' kill"));
        EXPECT_TRUE(HeadlessSway::waitFor([&] { return desktopPixels(sway, second) < 0; }));
        // The outputs that stay may be laid out again, their overlays made
        // anew: covered once the saver has answered their configures.
        EXPECT_TRUE(HeadlessSway::waitFor([&] { return desktopPixels(sway, third) == 0; }));
    } else {
        EXPECT_EQ(desktopPixels(sway, second), 0);
    }
    EXPECT_TRUE(HeadlessSway::waitFor([&] { return desktopPixels(sway, "WL-1") == 0; }));

    EXPECT_FALSE(HeadlessSway::ended(saver)) << "the saver ended as the output came";
    kill(saver, SIGTERM);
    EXPECT_EQ(exitStatus(saver), std::optional(0));
}

// Beside the layout (the right of the second output: on the first layout's rows, past its
// edge, as a docked laptop's monitor), apart from it, below it at scale 2.
INSTANTIATE_TEST_SUITE_P(Wayland, SaverOutputs,
    testing::Values(OutputsCase { "OneGoesAndOneComes", true, "" }, OutputsCase { "OneComesBeside", false, "" },
        OutputsCase { "OneComesWithAGap", false, "position 3000 200" },
        OutputsCase { "OneComesBelowAtScaleTwo", false, "position 0 2000 scale 2" }),
    [](const testing::TestParamInfo<OutputsCase>& info) { return std::string(info.param.name); });

// A picture file through ImageMagick's PPM, as grim's shots are read.
std::optional<Surface> readPicture(const std::string& path)
{
    FILE* pipe = popen(("convert '" + path + "' -depth 8 ppm:-").c_str(), "r");
    if (!pipe)
        return std::nullopt;
    std::string ppm;
    char chunk[65536];
    for (size_t n; (n = fread(chunk, 1, sizeof chunk, pipe)) > 0;)
        ppm.append(chunk, n);
    if (pclose(pipe) != 0)
        return std::nullopt;
    Surface pixels = HeadlessSway::surfaceFromPpm(ppm);
    if (pixels.isEmpty())
        return std::nullopt;
    return pixels;
}

} // namespace

struct FramesCase {
    const char* name;
    int scale; // of the one output, 640x480 logical pixels
    bool screen; // SCREEN mode over a detailed desktop, else BMP mode
    bool wholeOutputs = false; // the frames as a compositor without subsurfaces gets them
};

void PrintTo(const FramesCase& test, std::ostream* out) { *out << test.name; }

class SaverFrames : public testing::TestWithParam<FramesCase> { };

// At one frame a second the output holds still between frames: what grim
// shows is, pixel for pixel, one of the frames that lumero32-render draws for
// a screen of the output's size in its real pixels. At scale 2 the output of
// 640x480 logical pixels has 1280x960 of its own, and the buffers carry them
// all (grim shoots at the output's scale); in SCREEN mode the spots show the
// desktop as grim saw it before, in those pixels too.
TEST_P(SaverFrames, TheOutputShowsWhatTheRendererDraws)
{
    constexpr int Frames = 10;
    const FramesCase& test = GetParam();
    const int width = 640 * test.scale, height = 480 * test.scale;
    HeadlessSway sway;
    ASSERT_EQ(sway.failure(), "");
    if (test.scale != 1) {
        ASSERT_TRUE(sway.swaymsg("output HEADLESS-1 resolution " + std::to_string(width) + "x" + std::to_string(height)
            + " scale " + std::to_string(test.scale)));
    }
    std::string settings = "Speed=1000\n";
    std::string renderMode;
    if (test.screen) {
        // A noisy desktop, whose neighbouring pixels mostly differ, so that
        // a spot that shows it a pixel off or at another scale is seen.
        const std::string desktop = sway.directory() + "/desktop.png";
        ASSERT_EQ(std::system(("convert -seed 15 -size " + std::to_string(width) + "x" + std::to_string(height)
                      + " plasma:fractal " + desktop + " && chmod 644 " + desktop)
                                  .c_str()),
            0);
        ASSERT_TRUE(sway.swaymsg("output '*' bg " + desktop + " stretch"));
        // Shown once two shots in a row are the same and not of one colour.
        Surface shown;
        ASSERT_TRUE(HeadlessSway::waitFor([&] {
            Surface shot = sway.screenshot("");
            const uint32_t* pixels = shot.data();
            const size_t count = size_t(shot.width()) * size_t(shot.height());
            const bool settled = !shot.isEmpty() && shot.bounds() == shown.bounds()
                && std::equal(pixels, pixels + count, shown.data())
                && std::any_of(pixels, pixels + count, [&](uint32_t pixel) { return pixel != pixels[0]; });
            shown = std::move(shot);
            return settled;
        }));
        const std::string snapshot = sway.directory() + "/snapshot.png";
        ASSERT_EQ(sway.run("grim -t png " + snapshot), 0);
        settings += "RGBorBmp=2\n";
        renderMode = "--mode screen --snapshot " + snapshot;
    } else {
        ASSERT_TRUE(sway.swaymsg("output '*' bg '#336699' solid_color"));
        const std::string bmp = sway.directory() + "/picture.bmp";
        ASSERT_EQ(std::system(("convert -size 97x61 gradient:red-blue -swirl 120 BMP3:" + bmp).c_str()), 0);
        settings += "RGBorBmp=1\nBackBmpFile=" + bmp + "\n";
        renderMode = "--mode bmp --bmp " + bmp;
    }
    const Installation install(sway, settings);
    const std::string sheetFile = sway.directory() + "/sheet.png";
    ASSERT_EQ(
        std::system((std::string(LUMERO_BUILD_DIR "/lumero32-render --width ") + std::to_string(width) + " --height "
            + std::to_string(height) + " --size " + std::to_string(SpotSize) + " " + renderMode + " --frames "
            + std::to_string(Frames) + " --sheet 1x" + std::to_string(Frames) + " --out " + sheetFile + " >/dev/null")
                        .c_str()),
        0);
    const std::optional<Surface> sheet = readPicture(sheetFile);
    ASSERT_TRUE(sheet.has_value());

    int input = -1;
    std::vector<std::string> command = install.command(sway);
    if (test.wholeOutputs)
        command.insert(command.begin(), "LUMERO_WAYLAND_WHOLE_OUTPUTS=1");
    const int saver = sway.startOwn(command, &input);
    ASSERT_GT(saver, 0);
    close(input);
    // The sheet: one column of tiles, a 4-pixel gutter around each.
    ASSERT_EQ(sheet->width(), width + 8);
    ASSERT_GE(sheet->height(), 4 + Frames * (height + 4));
    // Shots until one is, pixel for pixel, one of the renderer's frames
    // (a shot may fall between the commits of a frame's changes).
    long closest = -1;
    int matching = 0;
    TRect shotBounds;
    HeadlessSway::waitFor(
        [&] {
            const Surface shot = sway.screenshot("");
            shotBounds = shot.bounds();
            if (shotBounds != TRect { 0, 0, width, height })
                return false;
            for (int tile = 0; tile < Frames && matching == 0; ++tile) {
                const int top = 4 + tile * (height + 4);
                long differing = 0;
                for (int32_t y = 0; y < height; ++y)
                    for (int32_t x = 0; x < width; ++x)
                        differing += shot.pixel(x, y) != sheet->pixel(4 + x, top + y);
                if (closest < 0 || differing < closest)
                    closest = differing;
                if (differing == 0)
                    matching = tile + 1;
            }
            return matching > 0;
        },
        std::chrono::seconds(Frames + 4));
    kill(saver, SIGTERM);
    EXPECT_EQ(exitStatus(saver), std::optional(0));
    ASSERT_EQ(shotBounds, (TRect { 0, 0, width, height }));
    EXPECT_GT(matching, 0) << "no frame of the renderer matches the output; the closest differs in " << closest
                           << " pixels";
}

INSTANTIATE_TEST_SUITE_P(Wayland, SaverFrames,
    testing::Values(FramesCase { "BmpAtScaleOne", 1, false }, FramesCase { "BmpAtScaleTwo", 2, false },
        FramesCase { "ScreenAtScaleTwo", 2, true }, FramesCase { "BmpAtScaleTwoOnWholeOutputs", 2, false, true }),
    [](const testing::TestParamInfo<FramesCase>& info) { return std::string(info.param.name); });
