#pragma once

// Where the two file pickers open when no path is chosen yet.

#include <string>

// The user's pictures folder, or the home folder when there is none.
std::string PictureStartFolder();
// The system's sound folder, or the home folder when there is none.
std::string SoundStartFolder();
