#pragma once

// The eleven settings keys: name, type, default, and where the value lives in
// SettingsValues. Every reader and writer of the settings walks these tables
// instead of naming the keys one by one.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

// One value per key, each member named after its key.
struct SettingsValues {
    int32_t Speed = 0;
    int32_t Size = 0;
    int32_t Action = 0;
    std::string BackBmpFile;
    int32_t RGBorBmp = 0;
    std::string WaveFile;
    int32_t WaveYesorNo = 0;
    int32_t Control = 0;
    bool StopOnKey = false;
    bool StopOnMouseMove = false;
    bool StopOnMouseClick = false;

    friend bool operator==(const SettingsValues&, const SettingsValues&) = default;
};

struct SettingsKey {
    const char* name;
    enum class Type { Integer, String, Boolean } type;
    int32_t integerDefault; // Integer and Boolean keys; a Boolean default is 1 or 0
    const char* stringDefault; // String keys
    // The member that holds the value; only the one that fits `type` is set.
    int32_t SettingsValues::*integerField = nullptr;
    bool SettingsValues::*booleanField = nullptr;
    std::string SettingsValues::*stringField = nullptr;
};

namespace settings_keys_detail {
using T = SettingsKey::Type;
using V = SettingsValues;
constexpr SettingsKey IntegerKey(const char* name, int32_t value, int32_t V::*field)
{
    return { name, T::Integer, value, nullptr, field, nullptr, nullptr };
}
constexpr SettingsKey BooleanKey(const char* name, bool value, bool V::*field)
{
    return { name, T::Boolean, value ? 1 : 0, nullptr, nullptr, field, nullptr };
}
constexpr SettingsKey StringKey(const char* name, const char* value, std::string V::*field)
{
    return { name, T::String, 0, value, nullptr, nullptr, field };
}
} // namespace settings_keys_detail

// In the order in which the saver and the dialog read them.
inline constexpr std::array<SettingsKey, 11> SettingsKeys = [] {
    using namespace settings_keys_detail;
    return std::array<SettingsKey, 11> {
        IntegerKey("Speed", 20, &V::Speed),
        IntegerKey("Size", 100, &V::Size),
        IntegerKey("Action", 0, &V::Action),
        StringKey("BackBmpFile", "", &V::BackBmpFile),
        IntegerKey("RGBorBmp", 2, &V::RGBorBmp),
        StringKey("WaveFile", "Tada.wav", &V::WaveFile),
        IntegerKey("WaveYesorNo", 0, &V::WaveYesorNo),
        IntegerKey("Control", 0, &V::Control),
        BooleanKey("StopOnKey", true, &V::StopOnKey),
        BooleanKey("StopOnMouseMove", true, &V::StopOnMouseMove),
        BooleanKey("StopOnMouseClick", true, &V::StopOnMouseClick),
    };
}();

// The order of the writes when the dialog stores all keys.
inline constexpr std::array<std::string_view, 11> SettingsWriteOrder = {
    "Speed",
    "Size",
    "StopOnKey",
    "StopOnMouseMove",
    "StopOnMouseClick",
    "Action",
    "RGBorBmp",
    "BackBmpFile",
    "WaveFile",
    "WaveYesorNo",
    "Control",
};

// The entry for a key name (exact spelling). The name must be one of the eleven.
const SettingsKey& SettingsKeyNamed(std::string_view name);

// Every value at its key's default.
SettingsValues DefaultSettingsValues();
