// The settings role end to end: the real program, started with /c on the
// display, answered with a key press like a person would.

#include "private_display.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <tuple>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The files that the user page's copy for daily use takes from build/ (its
// line "cp build/lumero32 ... ~/.local/lib/lumero32/"): what a user copies is
// all the dialog has beside it here.
std::vector<std::string> documentedCopy()
{
    std::ifstream page(fs::path(LUMERO_SOURCE_DIR) / "docs" / "using.md");
    std::vector<std::string> files;
    for (std::string line; std::getline(page, line);) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "cp" || line.find("~/.local/lib/lumero32/") == std::string::npos)
            continue;
        while (words >> word)
            if (word.rfind("build/", 0) == 0)
                files.push_back(word.substr(6));
    }
    return files;
}

// A private copy of the program in a folder of its own, as the user page
// copies it: the program keeps its settings file beside itself, and the real
// one must stay untouched.
class ProgramCopy {
public:
    ProgramCopy()
    {
        const std::vector<std::string> files = documentedCopy();
        EXPECT_FALSE(files.empty()) << "docs/using.md has no line that copies the program from build/";
        for (const std::string& file : files)
            fs::copy_file(fs::path(LUMERO_BUILD_DIR) / file, m_folder / file);
    }
    fs::path program() const { return m_folder / "lumero32"; }
    fs::path settings() const { return m_folder / "lumero32.INI"; }

private:
    test_support::TempFolder m_folder { "lumero-dialog" };
};

std::string run(const std::string& command)
{
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[256];
        while (fgets(buffer, sizeof buffer, pipe) != nullptr)
            output += buffer;
        pclose(pipe);
    }
    return output;
}

pid_t start(const fs::path& program, const char* argument)
{
    const pid_t child = fork();
    if (child == 0) {
        execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        _exit(127);
    }
    return child;
}

// The exit code, or nothing when the process is still running after the wait.
std::optional<int> waitForExit(pid_t child, std::chrono::milliseconds limit)
{
    const auto deadline = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < deadline) {
        int status = 0;
        if (waitpid(child, &status, WNOHANG) == child)
            return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    kill(child, SIGKILL);
    waitpid(child, nullptr, 0);
    return std::nullopt;
}

std::string dialogWindow()
{
    for (int i = 0; i < 100; ++i) {
        std::string id = run("xdotool search --name 'Lumero32 Screen Saver for Windows95' 2>/dev/null | head -n1");
        if (!id.empty())
            return id.substr(0, id.find('\n'));
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    return {};
}

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

// Whether the display's input focus is on the window: until then a key would
// go elsewhere.
bool waitForFocus(const std::string& window)
{
    for (int i = 0; i < 100; ++i) {
        std::string focus = run("xdotool getwindowfocus 2>/dev/null");
        if (focus.substr(0, focus.find('\n')) == window)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
}

struct KeyCase {
    const char* name;
    const char* keys;
    bool writes;
};

void PrintTo(const KeyCase& keys, std::ostream* out) { *out << keys.name; }

// The desktop's value picks the toolkit's platform theme; nullptr: unset.
const char* const Desktops[] = { nullptr, "KDE", "XFCE", "GNOME" };

// A copy without its widget library: the dialog cannot show, and stderr says
// why (no line says it twice) and the exit code is 1.
TEST(DialogWithoutItsLibrary, SaysWhyAndEndsWithOne)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    const test_support::TempFolder folder { "lumero-dialog-bare" };
    fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32", folder.path() / "lumero32");
    const std::string said
        = run("DISPLAY=" + display.name() + " " + (folder.path() / "lumero32").string() + " /c 2>&1; echo status=$?");
    EXPECT_NE(said.find("status=1"), std::string::npos) << said;
    const std::string reason = "lumero32-widgets.so is neither in";
    const size_t first = said.find(reason);
    ASSERT_NE(first, std::string::npos) << said;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find(reason);
        EXPECT_TRUE(at == std::string::npos || line.find(reason, at + 1) == std::string::npos)
            << "a line says the reason twice: " << line;
    }
}

class DialogEndToEnd : public ::testing::TestWithParam<std::tuple<KeyCase, const char*>> { };

} // namespace

TEST_P(DialogEndToEnd, KeyClosesTheDialogAndTheProgram)
{
    const auto& [keys, desktop] = GetParam();
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.name().c_str(), 1);
    ProgramCopy copy;
    pid_t child = -1;
    {
        const test_support::ScopedEnvironment current(
            "XDG_CURRENT_DESKTOP", desktop != nullptr ? std::optional<std::string>(desktop) : std::nullopt);
        child = start(copy.program(), "/c");
    }
    const std::string window = dialogWindow();
    ASSERT_FALSE(window.empty()) << "the dialog did not appear";
    // The dialog takes the focus itself once it shows (no window manager runs).
    ASSERT_TRUE(waitForFocus(window)) << "the dialog never took the input focus";
    run(std::string("xdotool key ") + keys.keys);

    EXPECT_EQ(waitForExit(child, std::chrono::seconds(10)), 0);
    if (keys.writes) {
        std::string text = readFile(copy.settings());
        std::erase(text, '\r');
        EXPECT_EQ(text,
            "[Lumero32]\nSpeed=20\nSize=100\nStopOnKey=1\nStopOnMouseMove=1\nStopOnMouseClick=1\nAction=0\n"
            "RGBorBmp=2\nBackBmpFile=\nWaveFile=Tada.wav\nWaveYesorNo=0\nControl=0\n");
    } else {
        EXPECT_FALSE(fs::exists(copy.settings()));
    }
}

// Enter on the Speed bar (the focus when the dialog opens) and on the first
// stop check box, eight Tabs on; Esc.
INSTANTIATE_TEST_SUITE_P(Keys, DialogEndToEnd,
    ::testing::Combine(
        ::testing::Values(KeyCase { "EnterStoresTheDefaults", "Return", true },
            KeyCase { "EnterOnACheckBoxStoresTheDefaults", "Tab Tab Tab Tab Tab Tab Tab Tab Return", true },
            KeyCase { "EscStoresNothing", "Escape", false }),
        ::testing::ValuesIn(Desktops)),
    [](const auto& info) {
        const char* desktop = std::get<1>(info.param);
        return std::string(std::get<0>(info.param).name) + "_" + (desktop ? desktop : "unset");
    });

namespace {

struct ScaleCase {
    const char* name;
    const char* screen;
    const char* xftDpi; // nullptr: no resource
    const char* scaleVariable; // QT_SCALE_FACTOR, nullptr: unset
    int width; // 0: only the fit is checked
    int height;
};

void PrintTo(const ScaleCase& scale, std::ostream* out) { *out << scale.name; }

class DialogScale : public ::testing::TestWithParam<ScaleCase> { };

} // namespace

// The desktop's Xft.dpi sets the dialog's scale, down to the largest that
// fits the screen; a scaling variable of the toolkit's own rules alone.
TEST_P(DialogScale, DialogTakesTheDesktopsScaleAsFarAsItFits)
{
    const ScaleCase& scale = GetParam();
    PrivateDisplay display(scale.screen);
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.name().c_str(), 1);
    if (scale.xftDpi != nullptr)
        run(std::string("echo 'Xft.dpi: ") + scale.xftDpi + "' | xrdb -merge");
    ProgramCopy copy;
    pid_t child = -1;
    {
        const test_support::ScopedEnvironment factor("QT_SCALE_FACTOR",
            scale.scaleVariable != nullptr ? std::optional<std::string>(scale.scaleVariable) : std::nullopt);
        child = start(copy.program(), "/c");
    }
    const std::string window = dialogWindow();
    ASSERT_FALSE(window.empty()) << "the dialog did not appear";
    ASSERT_TRUE(waitForFocus(window)) << "the dialog never took the input focus";

    int x = 0, y = 0, width = 0, height = 0;
    std::istringstream geometry(run("xdotool getwindowgeometry --shell " + window));
    for (std::string line; std::getline(geometry, line);) {
        const auto value = [&line](const char* key) { return std::stoi(line.substr(std::strlen(key))); };
        if (line.rfind("X=", 0) == 0)
            x = value("X=");
        else if (line.rfind("Y=", 0) == 0)
            y = value("Y=");
        else if (line.rfind("WIDTH=", 0) == 0)
            width = value("WIDTH=");
        else if (line.rfind("HEIGHT=", 0) == 0)
            height = value("HEIGHT=");
    }
    int screenWidth = 0, screenHeight = 0;
    ASSERT_EQ(std::sscanf(scale.screen, "%dx%d", &screenWidth, &screenHeight), 2);
    if (scale.width != 0) {
        EXPECT_EQ(width, scale.width);
        EXPECT_EQ(height, scale.height);
    } else {
        EXPECT_GT(width, 471 * 5 / 4) << "scaled up, if not all the way";
        EXPECT_LE(x + width, screenWidth);
        EXPECT_LE(y + height, screenHeight);
        EXPECT_GE(x, 0);
        EXPECT_GE(y, 0);
    }
    run("xdotool key Escape");
    EXPECT_EQ(waitForExit(child, std::chrono::seconds(10)), 0);
}

INSTANTIATE_TEST_SUITE_P(Screens, DialogScale,
    ::testing::Values(ScaleCase { "NoResourceKeepsTheFormsSize", "1280x800x24", nullptr, nullptr, 471, 476 },
        ScaleCase { "TwiceWhereItFits", "2560x1600x24", "192", nullptr, 942, 952 },
        ScaleCase { "AsMuchAsFitsOnASmallScreen", "1280x800x24", "192", nullptr, 0, 0 },
        ScaleCase { "TheToolkitsVariableRules", "1280x800x24", "192", "0.5", 471, 476 }),
    [](const auto& info) { return std::string(info.param.name); });
