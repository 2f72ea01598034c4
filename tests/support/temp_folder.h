#pragma once

// A fresh folder of a test's own, /tmp/<prefix>-XXXXXX, removed with
// everything in it when it goes, also where the test took away its owner's
// rights on it.

#include <filesystem>
#include <string>

namespace test_support {

class TempFolder {
public:
    // Throws when no folder can be made.
    explicit TempFolder(const std::string& prefix = "lumero-test");
    ~TempFolder();
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& path() const { return m_path; }
    std::filesystem::path operator/(const std::filesystem::path& name) const { return m_path / name; }
    std::string string() const { return m_path.string(); }

private:
    std::filesystem::path m_path;
};

} // namespace test_support
