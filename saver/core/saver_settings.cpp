#include "saver/core/saver_settings.h"

#include <algorithm>
#include <cstring>

void TakeSettings(SaverFields& f, const SettingsValues& v)
{
    f.SpeedMs = v.Speed;
    f.SpotSize = v.Size;
    f.ActionMode = v.Action;
    f.BackBmpPath = v.BackBmpFile;
    f.ImageMode = v.RGBorBmp;
    f.WavePath = v.WaveFile;
    std::memset(f.WaveName, 0, sizeof f.WaveName);
    std::memcpy(f.WaveName, f.WavePath.data(), std::min(f.WavePath.size(), sizeof f.WaveName - 1));
    f.WaveChoice = v.WaveYesorNo;
    f.ControlMode = v.Control;
    f.StopKey = v.StopOnKey;
    f.StopMove = v.StopOnMouseMove;
    f.StopClick = v.StopOnMouseClick;
    if (f.ControlMode == 1)
        f.StopMove = false;
}
