#pragma once

#include "common/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Surface;
class TBitmap;
}

// The values of the mode fields below as the settings file stores them. The
// fields stay numbers: a hand-edited file may hold any other value, which
// each rule reads as its design says (an unknown picture mode has no picture,
// any other action Reflection, any other sound choice off, any other control
// Normal).
namespace modes {
inline constexpr int32_t Rgb = 0; // ImageMode: a random gradient
inline constexpr int32_t Bmp = 1; // ImageMode: a bitmap file stretched to the screen
inline constexpr int32_t Screen = 2; // ImageMode: the snapshot of the screen
inline constexpr int32_t Cross = 0; // ActionMode: the spots pass through each other
inline constexpr int32_t Reflection = 1; // ActionMode: they rebound (as does any value but Cross)
inline constexpr int32_t SoundOn = 0; // WaveChoice: the meeting sound plays
inline constexpr int32_t SoundOff = 1; // WaveChoice: it does not (as with any value but SoundOn)
inline constexpr int32_t Play = 1; // ControlMode: the mouse steers the spots; any other value is Normal
} // namespace modes

// The whole state of the saver, in the order the saver window declares it.
// Every field starts at zero; FormCreate fills them in, and a field that it
// does not reach because an earlier step failed keeps its zero.
struct SaverFields {
    SaverFields();
    ~SaverFields();
    SaverFields(const SaverFields&) = delete;
    SaverFields& operator=(const SaverFields&) = delete;

    TPoint LastMousePos;
    int32_t SpeedMs = 0;
    int32_t SpotSize = 0;
    int32_t ActionMode = 0;
    std::string BackBmpPath;
    int32_t ImageMode = 0;
    std::unique_ptr<platform::TBitmap> FileBitmap;
    std::unique_ptr<platform::TBitmap> BackBitmap;
    std::unique_ptr<platform::Surface> ScreenShot;
    std::string WavePath;
    int32_t WaveChoice = 0;
    // The sound call takes the whole path: Linux paths are often longer than
    // 255 bytes, and a cut one would name another file or split a character.
    std::string WaveName;
    int32_t ControlMode = 0;
    bool StopKey = false;
    bool StopMove = false;
    bool StopClick = false;
    TPoint Spot1Pos;
    TPoint Spot1Step;
    int32_t FrameCount = 0;
    TPoint Spot2Pos;
    TPoint Spot2Step;
};
