#pragma once

#include <string>

namespace win32 {

// The file that a sound name from the settings means: a relative name as it
// stands when the current folder holds it, else the file of that name beside
// the program (where the default Tada.wav lies), else the name as it stands.
std::wstring FindSoundFile(const std::wstring& name);

} // namespace win32
