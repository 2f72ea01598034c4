/*
 * Looks up entries of the key table by their exact name, and builds the all-default settings by
 * walking SettingsKeys and writing each default through the member pointer that fits the key's
 * type.
 */
#include "settings/settings_keys.h"

#include <cassert>

const SettingsKey& SettingsKeyNamed(std::string_view name)
{
    for (const SettingsKey& key : SettingsKeys) {
        if (name == key.name)
            return key;
    }
    // An unknown name stops a debug build here; with assertions off, the first entry ("Speed")
    // comes back instead.
    assert(!"unknown settings key");
    return SettingsKeys.front();
}

SettingsValues DefaultSettingsValues()
{
    SettingsValues values;
    for (const SettingsKey& key : SettingsKeys) {
        switch (key.type) {
        case SettingsKey::Type::Integer:
            values.*key.integerField = key.integerDefault;
            break;
        case SettingsKey::Type::Boolean:
            // Boolean defaults are kept as 1 or 0, so any nonzero default gives true.
            values.*key.booleanField = key.integerDefault != 0;
            break;
        case SettingsKey::Type::String:
            values.*key.stringField = key.stringDefault;
            break;
        }
    }
    return values;
}
