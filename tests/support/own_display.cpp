// Gives a test program an X server of its own (Xvfb, 1024 x 768) for as long
// as its tests run. CTest runs each discovered case as a process of its own,
// so every case gets a fresh server: cases that read the whole screen, press
// keys, or run a screen-saver daemon never see another case's windows, and
// CTest can run them side by side. Linked into the test programs that would
// otherwise take the display of whoever started them.

#include "tests/support/xvfb.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

// Xvfb on the path, as the shell would find it.
bool xvfbInstalled()
{
    const char* path = std::getenv("PATH");
    std::istringstream folders(path ? path : "/usr/bin:/bin");
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && access((folder + "/Xvfb").c_str(), X_OK) == 0)
            return true;
    }
    return false;
}

class OwnDisplay : public testing::Environment {
public:
    void SetUp() override
    {
        if (!xvfbInstalled())
            GTEST_SKIP() << "Xvfb is not installed (scripts/setup.sh installs it)";
        // A loaded machine may take seconds to start a server.
        m_server = std::make_unique<test_support::Xvfb>(
            "1024x768x24", 0, std::vector<std::string> {}, std::chrono::seconds(60));
        ASSERT_TRUE(m_server->started()) << m_server->error();
        setenv("DISPLAY", m_server->display().c_str(), 1);
    }

    void TearDown() override { m_server.reset(); }

private:
    std::unique_ptr<test_support::Xvfb> m_server;
};

[[maybe_unused]] testing::Environment* const ownDisplay = testing::AddGlobalTestEnvironment(new OwnDisplay);

} // namespace
