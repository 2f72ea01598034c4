#pragma once

// A fresh folder per test, removed with everything in it afterwards.

#include "platform/files/profile_encoding.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

class TempFolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A name nobody else has: create_directory fails for one that exists.
        std::random_device random;
        for (int attempt = 0; attempt < 100 && m_folder.empty(); ++attempt) {
            std::filesystem::path folder
                = std::filesystem::temp_directory_path() / ("lumero-settings-" + std::to_string(random()));
            if (std::filesystem::create_directory(folder))
                m_folder = folder;
        }
        ASSERT_FALSE(m_folder.empty());
    }
    void TearDown() override
    {
        std::filesystem::permissions(m_folder, std::filesystem::perms::owner_all);
        std::filesystem::remove_all(m_folder);
    }

    std::string pathOf(const std::string& name) const { return (m_folder / name).string(); }

    static void writeFile(const std::string& path, const std::string& text)
    {
        std::ofstream(path, std::ios::binary) << text;
    }

    static std::string readFile(const std::string& path)
    {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    // The file's text as the settings read it, whatever the platform's
    // encoding of it on disk (Windows writes text beyond its ANSI code page
    // as UTF-16).
    static std::string readText(const std::string& path) { return DecodeProfileText(readFile(path)).text; }

    // The names in the folder, to see that no temporary file was left.
    std::vector<std::string> folderNames() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    std::filesystem::path m_folder;
};
