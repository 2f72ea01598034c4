#include "startup/cmdline/launch_request.h"

#include <gtest/gtest.h>

namespace {

struct LaunchCase {
    const char* line;
    SaverMode mode;
    const char* windowText;
};

void expectRequests(LaunchForms forms, std::initializer_list<LaunchCase> cases)
{
    for (const LaunchCase& c : cases) {
        SCOPED_TRACE(c.line);
        const LaunchRequest request = LaunchRequestOf(c.line, forms);
        EXPECT_EQ(request.mode, c.mode);
        EXPECT_EQ(request.windowText, c.windowText);
    }
}

// Linux: the role table's exact literals; only the preview takes a window.
TEST(LaunchRequestTest, ExactFormsAreTheRoleTable)
{
    expectRequests(LaunchForms::Exact,
        {
            { "lumero32", SaverMode::Saver, "" },
            { "lumero32 /c", SaverMode::Configure, "" },
            { "lumero32 -c 1234", SaverMode::Configure, "" },
            { "lumero32 /c:1234", SaverMode::Saver, "" },
            { "lumero32 /C", SaverMode::Saver, "" },
            { "lumero32 /s", SaverMode::Saver, "" },
            { "lumero32 /S", SaverMode::Saver, "" },
            { "lumero32 /p 1234", SaverMode::Preview, "1234" },
            { "lumero32 -p $1A2B", SaverMode::Preview, "$1A2B" },
            { "lumero32 /P 1234", SaverMode::Saver, "" },
            { "lumero32 /a", SaverMode::Password, "" },
            { "lumero32 -a", SaverMode::Saver, "" },
        });
}

// Windows: how the system, Explorer and the Screen Saver Settings call a saver.
TEST(LaunchRequestTest, WindowsFormsAreHowWindowsCallsASaver)
{
    expectRequests(LaunchForms::Windows,
        {
            // Explorer's "Configure" passes nothing; the Settings button "/c:<hwnd>".
            { "Lumero32.scr", SaverMode::Configure, "" },
            { "\"C:\\Windows\\System32\\Lumero32.scr\" \"\"", SaverMode::Configure, "" },
            { "Lumero32.scr /c", SaverMode::Configure, "" },
            { "Lumero32.scr -c", SaverMode::Configure, "" },
            { "Lumero32.scr /C", SaverMode::Configure, "" },
            { "Lumero32.scr /c:1234", SaverMode::Configure, "1234" },
            { "Lumero32.scr /C:1234", SaverMode::Configure, "1234" },
            { "Lumero32.scr /c 1234", SaverMode::Configure, "1234" },
            { "Lumero32.scr -c:1234", SaverMode::Configure, "1234" },
            { "Lumero32.scr /c:", SaverMode::Configure, "" },
            // The saver: "/s" in either case; anything unknown stays the saver.
            { "Lumero32.scr /s", SaverMode::Saver, "" },
            { "Lumero32.scr /S", SaverMode::Saver, "" },
            { "Lumero32.scr -s", SaverMode::Saver, "" },
            { "Lumero32.scr /x", SaverMode::Saver, "" },
            { "Lumero32.scr c", SaverMode::Saver, "" },
            { "Lumero32.scr /config", SaverMode::Saver, "" },
            { "Lumero32.scr /", SaverMode::Saver, "" },
            // The preview: the handle follows as the second argument (or ":").
            { "Lumero32.scr /p 1234", SaverMode::Preview, "1234" },
            { "Lumero32.scr /P 1234", SaverMode::Preview, "1234" },
            { "Lumero32.scr -p 1234", SaverMode::Preview, "1234" },
            { "Lumero32.scr /p:1234", SaverMode::Preview, "1234" },
            { "Lumero32.scr /p", SaverMode::Preview, "" },
            // The password request: "/a" in either case, with or without the
            // window of Windows 9x's password change.
            { "Lumero32.scr /a", SaverMode::Password, "" },
            { "Lumero32.scr /A 1234", SaverMode::Password, "" },
            { "Lumero32.scr -a", SaverMode::Saver, "" },
        });
}

} // namespace
