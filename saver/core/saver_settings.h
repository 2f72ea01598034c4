#pragma once

#include "saver/core/saver_fields.h"
#include "settings/settings_keys.h"

// Takes the eleven settings into the saver's fields as they stand, without a
// range check. WaveName gets the whole path; in Play mode the mouse steers, so
// movement never ends the saver.
void TakeSettings(SaverFields& fields, const SettingsValues& values);
