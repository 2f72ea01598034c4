// The settings role end to end: the real program, started with /c on the
// display, answered with a key press like a person would.

#include "private_display.h"
#include "tests/support/child_process.h"
#include "tests/support/wait_until.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A private copy of the program in a folder of its own: the program keeps its
// settings file beside itself, and the real one must stay untouched.
class ProgramCopy {
public:
    ProgramCopy()
    {
        char pattern[] = "/tmp/lumero-dialog-XXXXXX";
        m_folder = mkdtemp(pattern);
        fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32", m_folder / "lumero32");
        fs::copy_file(fs::path(LUMERO_BUILD_DIR) / "lumero32-widgets.so", m_folder / "lumero32-widgets.so");
    }
    ~ProgramCopy()
    {
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }
    fs::path program() const { return m_folder / "lumero32"; }
    fs::path settings() const { return m_folder / "lumero32.INI"; }

private:
    fs::path m_folder;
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

std::string dialogWindow()
{
    std::string id;
    test_support::WaitUntil(
        [&] {
            id = run(
                "xdotool search --onlyvisible --name 'Lumero32 Screen Saver for Windows95' 2>/dev/null | head -n1");
            return !id.empty();
        },
        "the dialog");
    return id.substr(0, id.find('\n'));
}

std::string readFile(const fs::path& path)
{
    std::ifstream file(path, std::ios::binary);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct KeyCase {
    const char* name;
    const char* key;
    bool writes;
};

class DialogEndToEnd : public ::testing::TestWithParam<KeyCase> { };

} // namespace

TEST_P(DialogEndToEnd, KeyClosesTheDialogAndTheProgram)
{
    PrivateDisplay display;
    ASSERT_FALSE(display.name().empty()) << "Xvfb did not start";
    setenv("DISPLAY", display.name().c_str(), 1);
    ProgramCopy copy;
    test_support::ChildProcess dialog(copy.program(), { "/c" });
    const std::string window = dialogWindow();
    ASSERT_FALSE(window.empty()) << "the dialog did not appear";
    // The key goes to the dialog once it holds the focus.
    run("xdotool windowfocus --sync " + window);
    ASSERT_TRUE(test_support::WaitUntil(
        [&] { return run("xdotool getwindowfocus 2>/dev/null").substr(0, window.size()) == window; },
        "the dialog holding the focus"));
    run("xdotool key " + std::string(GetParam().key));

    EXPECT_EQ(dialog.waitForExit(std::chrono::seconds(10)), 0) << dialog.standardError();
    if (GetParam().writes) {
        std::string text = readFile(copy.settings());
        std::erase(text, '\r');
        EXPECT_EQ(text,
            "[Lumero32]\nSpeed=20\nSize=100\nStopOnKey=1\nStopOnMouseMove=1\nStopOnMouseClick=1\nAction=0\n"
            "RGBorBmp=2\nBackBmpFile=\nWaveFile=Tada.wav\nWaveYesorNo=0\nControl=0\n");
    } else {
        EXPECT_FALSE(fs::exists(copy.settings()));
    }
}

INSTANTIATE_TEST_SUITE_P(Keys, DialogEndToEnd,
    ::testing::Values(
        KeyCase { "EnterStoresTheDefaults", "Return", true }, KeyCase { "EscStoresNothing", "Escape", false }),
    [](const auto& info) { return std::string(info.param.name); });
