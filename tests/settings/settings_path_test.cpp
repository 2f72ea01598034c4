#include "settings/settings.h"

#include <gtest/gtest.h>

namespace {

TEST(SettingsPathTest, ReplacesTheExtensionOfTheFileName)
{
    const struct {
        const char* program;
        const char* settings;
    } cases[] = {
        { "/usr/lib/lumero32/SPOTS.SCR", "/usr/lib/lumero32/SPOTS.INI" },
        { "/savers/MY.SPOTS.SCR", "/savers/MY.SPOTS.INI" },
        { "/dir.x/SPOTS", "/dir.x/SPOTS.INI" },
        { "/home/user/.local/lib/lumero32/lumero32", "/home/user/.local/lib/lumero32/lumero32.INI" },
        { "C:\\WINDOWS\\SYSTEM\\SPOTS.SCR", "C:\\WINDOWS\\SYSTEM\\SPOTS.INI" },
        { "D:\\SAVERS\\MY.SPOTS.SCR", "D:\\SAVERS\\MY.SPOTS.INI" },
        { "C:\\DIR.X\\SPOTS", "C:\\DIR.X\\SPOTS.INI" },
        { "A.B:SPOTS", "A.B:SPOTS.INI" },
        { "/home/ユーザー/ルメロ.scr", "/home/ユーザー/ルメロ.INI" },
        { "lumero32", "lumero32.INI" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(SettingsPathFor(c.program), c.settings);
    }
}

} // namespace
