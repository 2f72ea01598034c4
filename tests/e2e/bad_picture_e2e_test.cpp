// A picture that cannot be read, in the preview and the hosted roles: both
// draw inside another program's window (a settings pane, a daemon's window),
// so the error goes to standard error and the window shows black; no box
// stands over the host. (The full-screen saver keeps its box: see the saver's
// own tests.)

#include "e2e_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <fstream>
#include <sstream>
#include <thread>
#include <unistd.h>

using namespace e2e;

namespace {

constexpr Rgb Black { 0, 0, 0 };

struct Place {
    int x = 0, y = 0, width = 0, height = 0;
};

Place placeOf(uint32_t window)
{
    std::istringstream in(
        Capture("xwininfo -id " + std::to_string(window) + " | awk '/Absolute upper-left|Width|Height/ {print $NF}'"));
    Place place;
    in >> place.x >> place.y >> place.width >> place.height;
    return place;
}

bool allBlackInside(const Place& place)
{
    const Screenshot shot = Screenshot::ofRoot();
    for (int y = place.y; y < place.y + place.height; ++y)
        for (int x = place.x; x < place.x + place.width; ++x)
            if (shot.at(x, y) != Black)
                return false;
    return true;
}

struct BadPicture {
    const char* name;
    bool hosted; // else the preview, /p
    bool fileExists; // a text file; else a path that names no file
};

void PrintTo(const BadPicture& bad, std::ostream* out) { *out << bad.name; }

class BadPictureTest : public testing::TestWithParam<BadPicture> { };

} // namespace

TEST_P(BadPictureTest, IsToldOnStandardErrorAndTheWindowStaysBlack)
{
    ASSERT_NE(std::getenv("DISPLAY"), nullptr) << "the window tests need an X display";
    const BadPicture& bad = GetParam();
    Installation install;
    const std::string picture = (install.folder() / "picture.bmp").string();
    if (bad.fileExists)
        std::ofstream(picture) << "these are not pixels\n";
    install.writeSettings("[Lumero32]\nRGBorBmp=1\nBackBmpFile=" + picture + "\n");

    const std::string title = "badpicture" + std::to_string(getpid()) + "-" + bad.name;
    Process host("/usr/bin/xmessage", { "-geometry", "320x200+600+300", "-title", title, "host" });
    const auto hostWindow = WaitForWindowNamed(title, 5000);
    ASSERT_TRUE(hostWindow) << "the host window did not appear";
    const std::string id = std::to_string(*hostWindow);
    Process saver(install.program(), bad.hosted ? std::vector<std::string> {} : std::vector<std::string> { "/p", id },
        bad.hosted ? std::vector<std::string> { "XSCREENSAVER_WINDOW=" + id } : std::vector<std::string> {});

    const std::string expected
        = bad.fileExists ? "lumero32: ﾋﾞｯﾄﾏｯﾌﾟｲﾒｰｼﾞが不正です.\n" : "lumero32: ﾌｧｲﾙ " + picture + " は開けません.\n";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (saver.standardError().find(expected) == std::string::npos && saver.running()
        && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_NE(saver.standardError().find(expected), std::string::npos)
        << "standard error never told of the picture: " << saver.standardError();
    ASSERT_TRUE(saver.running()) << "the saver ended: " << saver.standardError();

    // The host's area turns black, and no window but the host's shows.
    bool black = false;
    while (!(black = allBlackInside(placeOf(*hostWindow))) && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_TRUE(black) << "the host's window did not turn black";
    // A box is a top-level window captioned with the program's name; the
    // saver's own window is a child of the host.
    EXPECT_EQ(Capture("xwininfo -root -children | grep '\"lumero32\": ' || true"), "") << "an error box shows";

    kill(host.pid(), SIGTERM);
    EXPECT_EQ(saver.waitForExit(5000), 0);
}

INSTANTIATE_TEST_SUITE_P(RolesAndFiles, BadPictureTest,
    testing::Values(BadPicture { "PreviewOfAMissingFile", false, false },
        BadPicture { "PreviewOfATextFile", false, true }, BadPicture { "HostedOfAMissingFile", true, false },
        BadPicture { "HostedOfATextFile", true, true }),
    [](const auto& info) { return std::string(info.param.name); });
