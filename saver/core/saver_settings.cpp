/*
 * Copies the settings values into SaverFields one by one; WaveName is copied from WavePath after
 * WavePath is set.
 */
#include "saver/core/saver_settings.h"

void TakeSettings(SaverFields& f, const SettingsValues& v)
{
    f.SpeedMs = v.Speed;
    f.SpotSize = v.Size;
    f.ActionMode = v.Action;
    f.BackBmpPath = v.BackBmpFile;
    f.ImageMode = v.RGBorBmp;
    f.WavePath = v.WaveFile;
    f.WaveName = f.WavePath;
    f.WaveChoice = v.WaveYesorNo;
    f.ControlMode = v.Control;
    f.StopKey = v.StopOnKey;
    f.StopMove = v.StopOnMouseMove;
    f.StopClick = v.StopOnMouseClick;
    // Play mode clears StopMove after the copy, whatever the settings said.
    if (f.ControlMode == modes::Play)
        f.StopMove = false;
}
