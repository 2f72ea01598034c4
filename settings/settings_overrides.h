#pragma once

// Values given for one run (a daemon's options) in place of those the
// settings file holds; every key that is not given keeps the file's value.

#include "settings/settings_keys.h"

#include <cstdint>
#include <optional>
#include <string>

struct SettingsOverrides {
    std::optional<int32_t> Speed = std::nullopt;
    std::optional<int32_t> Size = std::nullopt;
    std::optional<int32_t> Action = std::nullopt;
    std::optional<std::string> BackBmpFile = std::nullopt;
    std::optional<int32_t> RGBorBmp = std::nullopt;
    std::optional<std::string> WaveFile = std::nullopt;
    std::optional<int32_t> WaveYesorNo = std::nullopt;
    std::optional<int32_t> Control = std::nullopt;
    std::optional<bool> StopOnKey = std::nullopt;
    std::optional<bool> StopOnMouseMove = std::nullopt;
    std::optional<bool> StopOnMouseClick = std::nullopt;

    // Puts every given value into `values`.
    void applyTo(SettingsValues& values) const;

    friend bool operator==(const SettingsOverrides&, const SettingsOverrides&) = default;
};
