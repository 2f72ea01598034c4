#pragma once

// Where the two file pickers open, by platform (dialog/qt/start_folders.cpp on
// the desktop, dialog/win32/start_folders.cpp on Windows).

#include <string>

// Linux: the user's pictures folder, or the home folder when there is none.
// Windows: the Windows folder.
std::string PictureStartFolder();
// Linux: the system's sound folder, or the home folder when there is none.
// Windows: the Media folder in the Windows folder.
std::string SoundStartFolder();
