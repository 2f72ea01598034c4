// The meeting sound on Windows: PlaySoundW plays the file on the system's
// own thread and returns at once.

#include "platform/sound/sound.h"

#include "platform/files/program_file.h"
#include "platform/win32/sound_file.h"
#include "platform/win32/wide_text.h"

#include <windows.h>

// mmsystem.h needs the types that windows.h declares.
#include <mmsystem.h>

#include <string>

namespace {

bool isFile(const std::wstring& path)
{
    DWORD attributes = ::GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool isRelative(const std::wstring& name)
{
    const bool rooted = !name.empty() && (name[0] == L'\\' || name[0] == L'/');
    const bool drive = name.size() >= 2 && name[1] == L':';
    return !rooted && !drive;
}

} // namespace

namespace win32 {

std::wstring FindSoundFile(const std::wstring& name)
{
    if (!isRelative(name) || isFile(name))
        return name;
    if (auto program = ProgramFilePath()) {
        if (auto wide = win32::WideFromUtf8(*program)) {
            std::wstring beside = wide->substr(0, wide->find_last_of(L"\\/") + 1) + name;
            if (isFile(beside))
                return beside;
        }
    }
    return name;
}

} // namespace win32

namespace platform {

// Spots that pass through each other ask for the sound on every frame of
// their meeting: the file is looked for once per name, not on every call.
struct Sound::State {
    std::string name;
    std::wstring file;
};

Sound::Sound()
    : m_state(std::make_shared<State>())
{
}

Sound::~Sound() { stop(); }

void Sound::playNoStop(const char* fileName)
{
    if (!fileName || !*fileName)
        return;
    if (m_state->name != fileName) {
        auto name = win32::WidePath(fileName);
        if (!name)
            return;
        m_state->name = fileName;
        m_state->file = win32::FindSoundFile(*name);
    }
    // SND_NOSTOP: while a sound plays the call plays nothing and returns.
    // SND_NODEFAULT is left out: a file that cannot be found or played gives
    // the system's default sound, as on the desktop.
    ::PlaySoundW(m_state->file.c_str(), nullptr, SND_FILENAME | SND_ASYNC | SND_NOSTOP);
}

void Sound::stop() { ::PlaySoundW(nullptr, nullptr, 0); }

} // namespace platform
