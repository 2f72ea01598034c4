// Which file a sound name from the settings plays on Windows.

#include "platform/win32/sound_file.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Cuts the program's own path after its last backslash or slash, so "C:\t\tests.exe" gives
// "C:\t\".
std::wstring programFolder()
{
    wchar_t path[MAX_PATH] = {};
    ::GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder = path;
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// A fresh folder as the current one for the lifetime of the object.
class CurrentFolder {
public:
    CurrentFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        ::GetTempPathW(MAX_PATH, temp);
        // The process id keeps test processes running at once in separate folders.
        m_folder = std::wstring(temp) + L"lumero_sound_" + std::to_wstring(::GetCurrentProcessId());
        ::CreateDirectoryW(m_folder.c_str(), nullptr);
        ::GetCurrentDirectoryW(MAX_PATH, m_previous);
        ::SetCurrentDirectoryW(m_folder.c_str());
    }
    // The old folder is restored first, since Windows cannot remove a folder that is current; only
    // Tada.wav is deleted, so the folder goes only if nothing else was made in it.
    ~CurrentFolder()
    {
        ::SetCurrentDirectoryW(m_previous);
        ::DeleteFileW((m_folder + L"\\Tada.wav").c_str());
        ::RemoveDirectoryW(m_folder.c_str());
    }
    // Makes an empty file, truncating one of that name, and closes the handle at once so the
    // folder can be cleaned up.
    void createFile(const wchar_t* name) const
    {
        HANDLE file
            = ::CreateFileW((m_folder + L"\\" + name).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        ::CloseHandle(file);
    }

private:
    std::wstring m_folder;
    wchar_t m_previous[MAX_PATH] = {};
};

} // namespace

TEST(SoundFile, TheDefaultSoundIsFoundBesideTheProgram)
{
    CurrentFolder current;
    // The build puts Tada.wav beside the programs, this test among them.
    EXPECT_EQ(win32::FindSoundFile(L"Tada.wav"), programFolder() + L"Tada.wav");
}

TEST(SoundFile, TheCurrentFolderComesFirst)
{
    CurrentFolder current;
    current.createFile(L"Tada.wav");
    // A file in the current folder comes back as the bare name, not a full path.
    EXPECT_EQ(win32::FindSoundFile(L"Tada.wav"), L"Tada.wav");
}

TEST(SoundFile, NamesFoundNowhereAndFullPathsStandAsGiven)
{
    CurrentFolder current;
    for (const wchar_t* name :
        { L"no such sound.wav", L"C:\\Windows\\Media\\chord.wav", L"\\\\server\\share\\x.wav", L"\\Tada.wav" }) {
        EXPECT_EQ(win32::FindSoundFile(name), name);
    }
}
