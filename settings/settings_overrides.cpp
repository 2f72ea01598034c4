/*
 * Copies each given override into a SettingsValues, one take call per member, so every key that
 * was not given keeps the value already there.
 */
#include "settings/settings_overrides.h"

namespace {

// Assigns only when the optional holds a value; an empty one leaves `value` as it was.
template <typename T> void take(const std::optional<T>& given, T& value)
{
    if (given)
        value = *given;
}

} // namespace

void SettingsOverrides::applyTo(SettingsValues& values) const
{
    take(Speed, values.Speed);
    take(Size, values.Size);
    take(Action, values.Action);
    take(BackBmpFile, values.BackBmpFile);
    take(RGBorBmp, values.RGBorBmp);
    take(WaveFile, values.WaveFile);
    take(WaveYesorNo, values.WaveYesorNo);
    take(Control, values.Control);
    take(StopOnKey, values.StopOnKey);
    take(StopOnMouseMove, values.StopOnMouseMove);
    take(StopOnMouseClick, values.StopOnMouseClick);
}
