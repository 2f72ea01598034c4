#pragma once

#include "common/types.h"

#include <cstdint>
#include <memory>
#include <string>

namespace platform {
class Surface;
class TBitmap;
}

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
