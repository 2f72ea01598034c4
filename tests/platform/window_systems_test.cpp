// The Linux program's window systems as the tree holds them: one folder of
// platform/ per entry of the choice table, each with its backend object, and
// the folders of the platform layer including only what lies beside or below
// them.

#include "platform/window_system/window_systems.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path Platform = fs::path(LUMERO_SOURCE_DIR) / "platform";

// The folders of platform/ that hold a backend object named after them.
std::set<std::string> backendFolders()
{
    std::set<std::string> folders;
    for (const fs::directory_entry& entry : fs::directory_iterator(Platform)) {
        const std::string name = entry.path().filename().string();
        if (entry.is_directory() && fs::exists(entry.path() / (name + "_backend.cpp")))
            folders.insert(name);
    }
    return folders;
}

TEST(WindowSystems, TheChoiceTableAndTheBackendFoldersAgree)
{
    const std::vector<std::string> names = platform::WindowSystemNames();
    const std::set<std::string> table(names.begin(), names.end());
    EXPECT_EQ(table.size(), names.size()) << "a window system stands twice in the choice table";
    EXPECT_EQ(table, backendFolders()) << "every entry of the choice table (platform/window_system) names a folder "
                                          "of platform/ with its NAME_backend.cpp, and every such folder has an entry";
}

// The room of a quoted include's path: its first folder, and in the platform
// layer the one below ("platform/x11" for "platform/x11/x11_connection.h",
// "saver" for "saver/Desktop.h"); empty for a path without a folder.
std::string roomOf(const std::string& path)
{
    const size_t first = path.find('/');
    if (first == std::string::npos)
        return {};
    if (path.compare(0, first, "platform") != 0)
        return path.substr(0, first);
    const size_t second = path.find('/', first + 1);
    return second == std::string::npos ? std::string() : path.substr(0, second);
}

// The path of a line's quoted include; empty when the line is none.
std::string quotedInclude(const std::string& line)
{
    size_t at = line.find_first_not_of(" \t");
    if (at == std::string::npos || line[at] != '#')
        return {};
    at = line.find_first_not_of(" \t", at + 1);
    if (at == std::string::npos || line.compare(at, 7, "include") != 0)
        return {};
    const size_t open = line.find('"', at + 7);
    const size_t close = open == std::string::npos ? open : line.find('"', open + 1);
    return close == std::string::npos ? std::string() : line.substr(open + 1, close - open - 1);
}

// The room of every quoted include of the files below `folder`, with the
// file that includes it.
std::vector<std::pair<std::string, std::string>> includedFolders(const fs::path& folder)
{
    std::vector<std::pair<std::string, std::string>> found;
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h"))
            continue;
        std::ifstream file(entry.path());
        std::string line;
        while (std::getline(file, line))
            if (const std::string room = roomOf(quotedInclude(line)); !room.empty())
                found.emplace_back(room, entry.path().lexically_relative(LUMERO_SOURCE_DIR).string());
    }
    return found;
}

TEST(WindowSystems, EachRoomIncludesOnlyWhatItMay)
{
    struct Rule {
        const char* room;
        std::vector<std::string> forbidden;
    };
    // The program above the platform layer: no room of the layer reaches up.
    const std::vector<std::string> program { "startup", "saver", "settings", "dialog" };
    auto with = [&](std::vector<std::string> more) {
        more.insert(more.end(), program.begin(), program.end());
        return more;
    };
    const Rule rules[] = {
        { "x11", with({ "platform/wayland", "platform/window_system", "platform/qt" }) },
        { "wayland", with({ "platform/x11", "platform/window_system", "platform/qt" }) },
        { "linux", with({ "platform/x11", "platform/wayland", "platform/window_system", "platform/qt" }) },
        { "window_system", program },
        { "qt", with({ "platform/wayland", "platform/window_system" }) },
    };
    for (const Rule& rule : rules) {
        SCOPED_TRACE(std::string("platform/") + rule.room);
        for (const auto& [folder, file] : includedFolders(Platform / rule.room))
            EXPECT_TRUE(std::find(rule.forbidden.begin(), rule.forbidden.end(), folder) == rule.forbidden.end())
                << file << " includes from " << folder;
    }
}

} // namespace
