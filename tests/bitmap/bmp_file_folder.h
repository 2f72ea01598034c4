#pragma once

// A folder of test files for one process, removed afterwards. ctest runs the
// cases of a fixture as separate processes side by side, so each gets its own.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

class BmpFileFolder {
public:
    explicit BmpFileFolder(const std::string& name)
        : m_dir(std::filesystem::path(testing::TempDir()) / (name + "-" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_dir);
    }
    ~BmpFileFolder() { std::filesystem::remove_all(m_dir); }
    BmpFileFolder(const BmpFileFolder&) = delete;
    BmpFileFolder& operator=(const BmpFileFolder&) = delete;

    const std::filesystem::path& dir() const { return m_dir; }

    // Writes the bytes as a file of this name; its path.
    std::string write(const char* name, const std::vector<uint8_t>& bytes) const
    {
        std::string path = (m_dir / name).string();
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
        return path;
    }

private:
    std::filesystem::path m_dir;
};
